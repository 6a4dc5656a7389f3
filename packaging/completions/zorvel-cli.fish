# fish completion for zorvel-cli.
#
# The build puts the tables of zorvel-cli's commands in place of the line below
# (cli/Completions.cpp): they come from the same table as the program's parser and help.

# Nothing but what the tables offer: files only where a command or key takes one.
complete -c zorvel-cli -f

# The line before the word completed, as the program's parser reads it: the command, the keys
# given (up to "--"), the arguments, and the key whose value the word is.
function __zorvel_cli_scan
    set -l words (commandline -opc)
    set -g __zorvel_cli_command $words[2]
    set -g __zorvel_cli_given
    set -g __zorvel_cli_arguments_given 0
    set -g __zorvel_cli_ended 0
    set -g __zorvel_cli_waiting
    for word in $words[3..]
        if set -q __zorvel_cli_waiting[1]
            set __zorvel_cli_waiting
        else if test $__zorvel_cli_ended = 0; and test "$word" = --
            set __zorvel_cli_ended 1
        else if test $__zorvel_cli_ended = 0; and string match -q -- '-?*' $word
            set -l key (string split -m 1 = -- $word)[1]
            set -a __zorvel_cli_given $key
            if not string match -q -- '*=*' $word
                and __zorvel_cli_takes_value $__zorvel_cli_command $key
                set __zorvel_cli_waiting $key
            end
        else
            set __zorvel_cli_arguments_given (math $__zorvel_cli_arguments_given + 1)
        end
    end
end

# No command yet.
function __zorvel_cli_at_command
    test (count (commandline -opc)) -eq 1
end

# The command's name after "help".
function __zorvel_cli_at_topic
    __zorvel_cli_scan
    test "$__zorvel_cli_command" = help; and test $__zorvel_cli_arguments_given = 0
end

# COMMAND KEY EXCLUDED...: the key is offered, or its value completed, on that command's line
# where neither it nor a key it rules out is given yet.
function __zorvel_cli_offers_key
    __zorvel_cli_scan
    test "$__zorvel_cli_command" = $argv[1]; or return 1
    test "$__zorvel_cli_waiting" = $argv[2]; and return 0
    set -q __zorvel_cli_waiting[1]; and return 1
    test $__zorvel_cli_ended = 0; or return 1
    for key in $argv[2..]
        contains -- $key $__zorvel_cli_given; and return 1
    end
    return 0
end

# COMMAND KIND: the word is the command's next argument, of that kind. Before "--" a word that
# begins with "-" is a key.
function __zorvel_cli_wants_argument
    __zorvel_cli_scan
    test "$__zorvel_cli_command" = $argv[1]; or return 1
    set -q __zorvel_cli_waiting[1]; and return 1
    if test $__zorvel_cli_ended = 0; and string match -q -- '-*' (commandline -ct)
        return 1
    end
    set -l kinds (__zorvel_cli_arguments $argv[1] $__zorvel_cli_given)
    set -l next (math $__zorvel_cli_arguments_given + 1)
    test $next -le (count $kinds); and test $kinds[$next] = $argv[2]
end

# The .bmp files, in either case, and the folders that start with the word.
function __zorvel_cli_pictures
    set -l word (commandline -ct)
    for path in $word*
        if test -d $path
            echo $path/
        else if string match -qi -- '*.bmp' $path
            echo $path
        end
    end
end

@ZORVEL_CLI_TABLES@
