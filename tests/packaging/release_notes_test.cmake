# The release history as the Debian changelog and AppStream's releases: a history of two
# releases with marks that lists, XML and line wrapping must keep, and the histories the build
# refuses. Run as: cmake -DSCRIPT=ReleaseNotes.cmake -DDATA=folder -DWORK=folder -P this

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Runs the script on `notes`; sets `rc` and `said` (its messages) in the caller's scope.
function(notes_to format notes output)
    execute_process(COMMAND ${CMAKE_COMMAND} -DNOTES=${notes} -DFORMAT=${format}
                            -DOUTPUT=${output} ${ARGN} -P ${SCRIPT}
                    RESULT_VARIABLE result ERROR_VARIABLE messages)
    # CMake wraps its messages: one blank between the words.
    string(REGEX REPLACE "[ \n]+" " " messages "${messages}")
    set(rc ${result} PARENT_SCOPE)
    set(said "${messages}" PARENT_SCOPE)
endfunction()

foreach(format debian appstream)
    notes_to(${format} ${DATA}/release-history.md ${WORK}/${format}
             -DVERSION=2.0.0 -DDATE=2027-03-01)
    if(rc)
        message(FATAL_ERROR "${format}: refused a good history: ${said}")
    endif()
    file(READ ${WORK}/${format} made)
    file(READ ${DATA}/release-history.${format} expected)
    if(NOT made STREQUAL expected)
        message(FATAL_ERROR "${format} differs from release-history.${format}:\n${made}")
    endif()
endforeach()

# The program's version is not the newest release: the build must stop and say so.
notes_to(debian ${DATA}/release-history.md ${WORK}/stale -DVERSION=2.1.0 -DDATE=2027-04-01)
if(NOT rc OR NOT said MATCHES "add the release to CHANGELOG.md" OR EXISTS ${WORK}/stale)
    message(FATAL_ERROR "a history without the program's version was taken: ${said}")
endif()

# A line that is none of the forms would be dropped unseen: refused, with its number.
file(WRITE ${WORK}/broken.md "## 1.0.0 (2026-12-24)\n\n- An item.\n* Not an item.\n")
notes_to(appstream ${WORK}/broken.md ${WORK}/broken)
if(NOT rc OR NOT said MATCHES "broken.md:4: ")
    message(FATAL_ERROR "a line out of the forms was taken: ${said}")
endif()

file(WRITE ${WORK}/empty.md "# History\n\nNothing yet.\n")
notes_to(appstream ${WORK}/empty.md ${WORK}/empty)
if(NOT rc OR NOT said MATCHES "holds no release")
    message(FATAL_ERROR "a history without a release was taken: ${said}")
endif()
