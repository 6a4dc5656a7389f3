#compdef zorvel-cli
# zsh completion for zorvel-cli.
#
# The build puts the tables of zorvel-cli's commands in place of the line below
# (cli/Completions.cpp): they come from the same table as the program's parser and help.

@ZORVEL_CLI_TABLES@

# The actions of _arguments, which hands them its options for compadd. A picture: .bmp in
# either case, and the folders on the way to one.
_zorvel_cli_pictures() {
    _files "$@" -g '*.(#i)bmp(-.)'
}

# An argument, which before "--" is no word that begins with "-": that is a key.
_zorvel_cli_keys_ended() {
    [[ $PREFIX != -* ]] || ((${${(@)words[1,CURRENT-1]}[(I)--]}))
}
_zorvel_cli_picture_argument() {
    _zorvel_cli_keys_ended && _zorvel_cli_pictures "$@"
}
_zorvel_cli_file_argument() {
    _zorvel_cli_keys_ended && _files "$@"
}

_zorvel-cli() {
    local curcontext=$curcontext state state_descr line ret=1
    typeset -A opt_args
    _arguments -C : $_zorvel_cli_program_specs '1: :->command' '*:: :->argument' && ret=0
    case $state in
    command)
        _describe -t commands command _zorvel_cli_commands && ret=0
        ;;
    argument)
        curcontext=${curcontext%:*:*}:zorvel-cli-$words[1]:
        if [[ $words[1] == help ]]; then
            ((CURRENT == 2)) && _describe -t commands command _zorvel_cli_topics && ret=0
        elif (($+functions[_zorvel_cli_$words[1]])); then
            _zorvel_cli_$words[1] && ret=0
        fi
        ;;
    esac
    return ret
}

_zorvel-cli "$@"
