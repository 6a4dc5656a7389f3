# The release history (CHANGELOG.md) read once and written as AppStream's releases and as the
# Debian changelog, so that both tell the same.
#
# Included, it defines the functions below. Run as a script, it writes one of the two:
#   cmake -DNOTES=CHANGELOG.md -DFORMAT=debian|appstream -DOUTPUT=FILE
#         [-DVERSION=X.Y.Z -DDATE=YYYY-MM-DD] -P ReleaseNotes.cmake
# where VERSION and DATE, when given, must be the newest release's.

set(ZORVEL_MAINTAINER "The Zorvel developers <zorvel@example.org>")

function(zorvel_hide_list_marks out text)
    string(REPLACE ";" "@SEMICOLON@" text "${text}")
    string(REPLACE "[" "@OPEN@" text "${text}")
    string(REPLACE "]" "@CLOSE@" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(zorvel_show_list_marks out text)
    string(REPLACE "@SEMICOLON@" ";" text "${text}")
    string(REPLACE "@OPEN@" "[" text "${text}")
    string(REPLACE "@CLOSE@" "]" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Reads the history in `file`. Sets in the caller's scope ZORVEL_RELEASE_COUNT, and for each
# release R from 0 (the newest): ZORVEL_RELEASE_R_VERSION, ZORVEL_RELEASE_R_DATE,
# ZORVEL_RELEASE_R_ITEMS (their count) and ZORVEL_RELEASE_R_ITEM_I, each item on one line.
# A line that is none of a heading, an item, its continuation or a blank stops the build, so
# that no text is dropped unseen.
function(zorvel_read_release_notes file)
    file(READ ${file} content)
    # A CMake list splits at ";" and pairs "[" with "]": the text keeps them under other names
    # while it goes through lists.
    zorvel_hide_list_marks(content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(release -1)
    set(item -1)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
            math(EXPR release "${release} + 1")
            set(item -1)
            set(ZORVEL_RELEASE_${release}_VERSION ${CMAKE_MATCH_1} PARENT_SCOPE)
            set(ZORVEL_RELEASE_${release}_DATE ${CMAKE_MATCH_2} PARENT_SCOPE)
            set(ZORVEL_RELEASE_${release}_ITEMS 0 PARENT_SCOPE)
        elseif(release LESS 0 OR line STREQUAL "")
            # the file's own introduction, and the blanks between releases
        elseif(line MATCHES "^- (.+)$")
            math(EXPR item "${item} + 1")
            set(text_${release}_${item} "${CMAKE_MATCH_1}")
            math(EXPR count "${item} + 1")
            set(ZORVEL_RELEASE_${release}_ITEMS ${count} PARENT_SCOPE)
        elseif(item GREATER_EQUAL 0 AND line MATCHES "^  ([^ ].*)$")
            string(APPEND text_${release}_${item} " ${CMAKE_MATCH_1}")
        else()
            message(FATAL_ERROR "${file}:${number}: not a release, an item or its next line: ${line}")
        endif()
        if(item GREATER_EQUAL 0)
            zorvel_show_list_marks(text "${text_${release}_${item}}")
            set(ZORVEL_RELEASE_${release}_ITEM_${item} "${text}" PARENT_SCOPE)
        endif()
    endforeach()
    if(release LESS 0)
        message(FATAL_ERROR "${file} holds no release")
    endif()
    math(EXPR count "${release} + 1")
    set(ZORVEL_RELEASE_COUNT ${count} PARENT_SCOPE)
endfunction()

# Stops the build unless the newest release read is `version` of `date`.
function(zorvel_check_newest_release version date)
    if(NOT ZORVEL_RELEASE_0_VERSION STREQUAL version OR NOT ZORVEL_RELEASE_0_DATE STREQUAL date)
        message(FATAL_ERROR "The newest release in the history is ${ZORVEL_RELEASE_0_VERSION} "
                            "(${ZORVEL_RELEASE_0_DATE}), the program is ${version} (${date}): "
                            "add the release to CHANGELOG.md")
    endif()
endfunction()

# The <release> elements of AppStream, newest first, indented for the metainfo file.
function(zorvel_appstream_releases out)
    set(xml "")
    math(EXPR last "${ZORVEL_RELEASE_COUNT} - 1")
    foreach(r RANGE ${last})
        string(APPEND xml "    <release version=\"${ZORVEL_RELEASE_${r}_VERSION}\" "
                          "date=\"${ZORVEL_RELEASE_${r}_DATE}\">\n"
                          "      <description>\n        <ul>\n")
        math(EXPR items "${ZORVEL_RELEASE_${r}_ITEMS} - 1")
        foreach(i RANGE ${items})
            set(text "${ZORVEL_RELEASE_${r}_ITEM_${i}}")
            string(REPLACE "&" "&amp;" text "${text}")
            string(REPLACE "<" "&lt;" text "${text}")
            string(REPLACE ">" "&gt;" text "${text}")
            string(APPEND xml "          <li>${text}</li>\n")
        endforeach()
        string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
    endforeach()
    string(REGEX REPLACE "\n$" "" xml "${xml}")
    set(${out} "${xml}" PARENT_SCOPE)
endfunction()

# `text` as the lines of a Debian changelog entry: "  * " before the first, four blanks before
# the others, none longer than 80 characters.
function(zorvel_debian_entry out text)
    zorvel_hide_list_marks(text "${text}")
    string(REPLACE " " ";" words "${text}")
    set(result "")
    set(line "  *")
    foreach(word IN LISTS words)
        zorvel_show_list_marks(shown "${line} ${word}")
        string(LENGTH "${shown}" length)
        if(length GREATER 80 AND NOT line MATCHES "^ *\\*?$")
            string(APPEND result "${line}\n")
            set(line "   ")
        endif()
        string(APPEND line " ${word}")
    endforeach()
    zorvel_show_list_marks(result "${result}${line}\n")
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The whole Debian changelog, newest release first.
function(zorvel_debian_changelog out)
    set(text "")
    math(EXPR last "${ZORVEL_RELEASE_COUNT} - 1")
    foreach(r RANGE ${last})
        # The changelog's date is the release's, at midnight in UTC.
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
                                date -R -u -d "${ZORVEL_RELEASE_${r}_DATE}"
                        OUTPUT_VARIABLE when OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "date cannot read ${ZORVEL_RELEASE_${r}_DATE}")
        endif()
        string(APPEND text "zorvel (${ZORVEL_RELEASE_${r}_VERSION}) unstable; urgency=medium\n\n")
        math(EXPR items "${ZORVEL_RELEASE_${r}_ITEMS} - 1")
        foreach(i RANGE ${items})
            zorvel_debian_entry(entry "${ZORVEL_RELEASE_${r}_ITEM_${i}}")
            string(APPEND text "${entry}")
        endforeach()
        string(APPEND text "\n -- ${ZORVEL_MAINTAINER}  ${when}\n")
        if(r LESS last)
            string(APPEND text "\n")
        endif()
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT NOTES OR NOT OUTPUT OR NOT FORMAT MATCHES "^(debian|appstream)$")
        message(FATAL_ERROR "usage: cmake -DNOTES=FILE -DFORMAT=debian|appstream -DOUTPUT=FILE "
                            "[-DVERSION=X.Y.Z -DDATE=YYYY-MM-DD] -P ${CMAKE_CURRENT_LIST_FILE}")
    endif()
    zorvel_read_release_notes(${NOTES})
    if(DEFINED VERSION OR DEFINED DATE)
        zorvel_check_newest_release("${VERSION}" "${DATE}")
    endif()
    if(FORMAT STREQUAL "debian")
        zorvel_debian_changelog(text)
    else()
        zorvel_appstream_releases(text)
        string(APPEND text "\n")
    endif()
    file(WRITE ${OUTPUT} "${text}")
endif()
