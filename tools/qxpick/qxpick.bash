# bash completion for qxpick: the command (many, one), the options that command takes, the
# displays after --display, the looks after --look and file names after --script and
# --selected-from. Installed as
# share/bash-completion/completions/qxpick; tests/tools/qxpick_completion.sh holds it to
# qxpick --help.

_qxpick() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits --option=value at the '=': the option is then the word before it.
    if [[ $cur == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        cur=
    elif [[ $prev == = && COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    COMPREPLY=()

    case $prev in
        --display)
            mapfile -t COMPREPLY < <(compgen -W 'headless qt terminal' -- "$cur")
            return ;;
        --look)
            mapfile -t COMPREPLY < <(compgen -W 'design platform' -- "$cur")
            return ;;
        --script | --selected-from)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return ;;
        --order)
            mapfile -t COMPREPLY < <(compgen -W 'list input' -- "$cur")
            return ;;
        --title | --available-title | --selected-title | --selected | --list-title | --alias | --text | \
            --ok-label | --cancel-label | --default-item | --separator)
            return ;;
    esac

    # The command is the first word that is no option and no option's value; after --, every word
    # is an item.
    local command= i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        [[ $word == -- ]] && return
        case $word in
            many | one) [[ -z $command ]] && command=$word ;;
            --display | --look | --script | --alias | --title | --available-title | --selected-title | --selected | \
                --selected-from | --list-title | --text | --ok-label | --cancel-label | --default-item | --order | \
                --separator)
                ((i++))
                [[ ${COMP_WORDS[i]} == = ]] && ((i++)) ;;
        esac
    done

    local common='--display --look --script --alias --help --version'
    if [[ $cur == -* ]]; then
        local own both='--null --title --text --ok-label --cancel-label --default-item'
        local many='--available-title --selected-title --selected --selected-from --order --separator'
        case $command in
            many) own="$both $many" ;;
            one) own="$both --list-title" ;;
            *) own="$both $many --list-title" ;;
        esac
        mapfile -t COMPREPLY < <(compgen -W "$own $common" -- "$cur")
    elif [[ -z $command ]]; then
        mapfile -t COMPREPLY < <(compgen -W 'many one' -- "$cur")
    fi
}
complete -F _qxpick qxpick
