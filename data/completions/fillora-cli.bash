# SPDX-License-Identifier: GPL-3.0-or-later
#
# bash completion for fillora-cli. A command is one word in
# _fillora_cli_commands and one line in _fillora_cli_options; an option that
# takes a value gets a line in _fillora_cli_values.

_fillora_cli_commands="count records add edit delete extras repair settings registry show report export associate import"

# The options of a command, beside --help and --version.
_fillora_cli_options() {
    case $1 in
        records) echo "--json --csv" ;;
        add | edit) echo "--date --odometer --fuel --miles --us-gallons --uk-gallons --partial --missed --strict --total --unit-price --currency --fuel-type --station --note --clear-extras" ;;
        extras) echo "--orphans --drop-orphans" ;;
        show) echo "--unit --dates --json --summary" ;;
        report) echo "--by --unit --json --csv" ;;
        export) echo "--unit --dates" ;;
        associate) echo "--program" ;;
        import) echo "--format --columns --date-format --decimal-comma --into --folder --vehicle --km --miles --litres --us-gallons --uk-gallons --start-odometer --tank --dry-run --json --skip-bad --new-only --keep-duplicates --yes" ;;
    esac
}

# Completes the value of option $1 into COMPREPLY; false when it takes none.
_fillora_cli_values() {
    local cur=$2
    case $1 in
        --unit) COMPREPLY=($(compgen -W "0 1 2" -- "$cur")) ;;
        --dates) COMPREPLY=($(compgen -W "iso locale" -- "$cur")) ;;
        --by) COMPREPLY=($(compgen -W "month year" -- "$cur")) ;;
        --program) _fillora_cli_files "$cur" any ;;
        --format) COMPREPLY=($(compgen -W "auto fuelio fuelly fuelly-app acar drivvo lubelogger simplyauto carreport fillup spritmonitor gasbuddy kraftstoff fuellog mycars motostat roadtrip fillora columns" -- "$cur")) ;;
        --into) _fillora_cli_files "$cur" ;;
        --folder)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur"))
            ;;
        --tank) COMPREPLY=($(compgen -W "1 2" -- "$cur")) ;;
        --columns | --date-format | --vehicle | --start-odometer) COMPREPLY=() ;;
        --date | --odometer | --fuel) COMPREPLY=() ;;
        *) return 1 ;;
    esac
    return 0
}

# Files into COMPREPLY: logs (and folders) unless $2 is "any".
_fillora_cli_files() {
    if declare -F _filedir >/dev/null; then
        if [[ $2 == any ]]; then _filedir; else _filedir flra; fi
    else
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$1"))
    fi
}

_fillora_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command="" i word positionals=0
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -z $command ]]; then
            [[ $word != -* ]] && command=$word
        elif [[ $word != -* ]] && ! _fillora_cli_takes_value "${COMP_WORDS[i - 1]}"; then
            ((positionals++))
        fi
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$_fillora_cli_commands --help --version" -- "$cur"))
        return
    fi
    _fillora_cli_values "$prev" "$cur" && return
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_fillora_cli_options "$command") --help --version" -- "$cur"))
        return
    fi
    case $command in
        associate) ((positionals == 0)) && COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
        settings)
            ((positionals == 0)) && COMPREPLY=($(compgen -W "DataPath Unit LvDate LvOdo LvTrip \
                LvCharge LvMileage DataLink AutoResize Progress GrphUpper GrphLower GrphViewPt Currency LvTotal ImportFolder LvTotalWidth" -- "$cur"))
            ;;
        registry) ;;
        import) ((positionals == 0)) && _fillora_cli_files "$cur" any ;;
        *) ((positionals == 0)) && _fillora_cli_files "$cur" ;;
    esac
}

# True when option $1 takes the next word as its value.
_fillora_cli_takes_value() {
    local COMPREPLY
    _fillora_cli_values "$1" ""
}

complete -F _fillora_cli fillora-cli
