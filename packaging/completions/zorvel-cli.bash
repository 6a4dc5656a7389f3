# bash completion for zorvel-cli                           -*- shell-script -*-
#
# The build puts the tables of zorvel-cli's commands in place of the line below
# (cli/Completions.cpp): they come from the same table as the program's parser and help.

@ZORVEL_CLI_TABLES@

# Sets COMPREPLY to what `kind` offers for the word `cur`.
_zorvel_cli_offer() {
    local kind=$1 cur=$2
    case $kind in
    file)
        compopt -o filenames
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        ;;
    picture)
        compopt -o filenames
        mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.[bB][mM][pP]' -- "$cur")
        ;;
    variable)
        mapfile -t COMPREPLY < <(compgen -e -- "$cur")
        ;;
    *)
        mapfile -t COMPREPLY < <(compgen -W "$kind" -- "$cur")
        ;;
    esac
}

_zorvel_cli() {
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]}
    if ((COMP_CWORD == 1)); then
        if [[ $cur == -* ]]; then
            _zorvel_cli_offer "$_zorvel_cli_program_keys" "$cur"
        else
            _zorvel_cli_offer "$_zorvel_cli_commands" "$cur"
        fi
        return 0
    fi

    local command=${COMP_WORDS[1]}
    if [[ $command == help ]]; then
        ((COMP_CWORD == 2)) && _zorvel_cli_offer "${!_zorvel_cli_keys[*]}" "$cur"
        return 0
    fi
    [[ -n ${_zorvel_cli_keys[$command]+set} ]] || return 0

    # The words before this one: which keys are given, how many arguments, whether "--" has
    # ended the keys, and whether the last key still waits for its value. bash splits
    # "--key=value" at "=" into three words.
    local i word waiting="" ended="" arguments=0 given=" "
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $waiting ]]; then
            [[ $word == = ]] || waiting=""
            continue
        fi
        if [[ -z $ended && $word == -- ]]; then
            ended=1
        elif [[ -z $ended && $word == -?* ]]; then
            given+="$word "
            [[ -n ${_zorvel_cli_values[$command $word]+set} ]] && waiting=$word
        else
            ((arguments++))
        fi
    done

    if [[ -n $waiting ]]; then
        [[ $cur == = ]] && cur=""
        _zorvel_cli_offer "${_zorvel_cli_values[$command $waiting]}" "$cur"
        return 0
    fi
    if [[ -z $ended && $cur == -* ]]; then
        local key offered=""
        for key in ${_zorvel_cli_keys[$command]}; do
            [[ $given == *" $key "* ]] && continue
            local other excluded=""
            for other in ${_zorvel_cli_excludes[$command $key]-}; do
                [[ $given == *" $other "* ]] && excluded=1
            done
            [[ -n $excluded ]] || offered+="$key "
        done
        _zorvel_cli_offer "$offered" "$cur"
        return 0
    fi
    local kinds=(${_zorvel_cli_arguments[$command]}) form
    for form in "${!_zorvel_cli_form_arguments[@]}"; do
        [[ ${form%% *} == "$command" && $given == *" ${form#* } "* ]] &&
            kinds=(${_zorvel_cli_form_arguments[$form]})
    done
    ((arguments < ${#kinds[@]})) && _zorvel_cli_offer "${kinds[arguments]}" "$cur"
    return 0
}

complete -F _zorvel_cli zorvel-cli
