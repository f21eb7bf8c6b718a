# SPDX-License-Identifier: GPL-3.0-or-later
#
# fish completion for fillora-cli. A command is one word in `commands`, one
# line under "Commands" and its options below.

set -l commands count records add edit delete extras repair settings registry show report export associate import
set -l log_commands count records add edit delete extras repair show report export

complete -c fillora-cli -f
complete -c fillora-cli -s h -l help -d 'Print the help and exit'
complete -c fillora-cli -l version -d 'Print the version and exit'

# Commands
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a count -d 'Print the number of complete records of a log'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a records -d 'Print the stored records in file order'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a add -d 'Add a fill-up, placed by its odometer'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a edit -d 'Replace record INDEX with the fill-up given'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a delete -d 'Delete record INDEX'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a extras -d 'Count or list the prices and notes kept beside a log'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a repair -d 'Cut an incomplete record off the end of a log, keeping its bytes'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a settings -d 'Show the settings, or set one'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a registry -d 'Print the whole registry in its file format'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a show -d 'What the main screen shows for a log'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a report -d 'Distance, fuel, economy and money by month or year'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a export -d 'Append the list as a CSV section beside the log'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a associate -d 'Turn the .flra file association on or off'
complete -c fillora-cli -n "not __fish_seen_subcommand_from $commands" -a import -d "Bring fill-ups in from another app's CSV export"

# The log the command reads or changes: .flra files and the folders on the way
function __fillora_cli_logs
    set -l token (commandline -ct)
    for path in $token*
        if test -d $path
            echo $path/
        else if string match -q -- '*.flra' $path
            echo $path
        end
    end
end
complete -c fillora-cli -n "__fish_seen_subcommand_from $log_commands" -a "(__fillora_cli_logs)"

# records
complete -c fillora-cli -n "__fish_seen_subcommand_from records" -l json -d 'Print a JSON array of the stored fields'
complete -c fillora-cli -n "__fish_seen_subcommand_from records" -l csv -d 'Print a lossless CSV table'

# add, edit
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l date -x -d 'Date of the fill-up, YYYY-MM-DD'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l odometer -x -d 'Odometer reading'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l fuel -x -d 'Fuel put in'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l miles -d 'The odometer reads miles'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l us-gallons -d 'The fuel is in US gallons'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l uk-gallons -d 'The fuel is in UK gallons'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l partial -d 'The tank was not filled to full'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l missed -d 'Fill-ups were missed before this one'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l strict -d 'Save nothing when a value looks mistyped'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l total -x -d 'What was paid'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l unit-price -x -d 'Price per litre or gallon'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l currency -x -d 'ISO 4217 code of the amounts'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l fuel-type -x -d 'Fuel type or grade'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l station -x -d 'Where it was bought'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l note -x -d 'A note, one line'
complete -c fillora-cli -n "__fish_seen_subcommand_from add edit" -l clear-extras -d 'Drop the price, currency, fuel type, station and note first'

# extras
complete -c fillora-cli -n "__fish_seen_subcommand_from extras" -l orphans -d 'List the rows that match no fill-up'
complete -c fillora-cli -n "__fish_seen_subcommand_from extras" -l drop-orphans -d 'Remove the rows that match no fill-up'

# settings
complete -c fillora-cli -n "__fish_seen_subcommand_from settings" -a "DataPath Unit LvDate LvOdo LvTrip LvCharge LvMileage DataLink AutoResize Progress GrphUpper GrphLower GrphViewPt Currency LvTotal ImportFolder LvTotalWidth"

# show, export
complete -c fillora-cli -n "__fish_seen_subcommand_from show report export" -l unit -x -a "0\t'km/L' 1\t'mpg (USA)' 2\t'mpg (UK)'" -d 'Display unit'
complete -c fillora-cli -n "__fish_seen_subcommand_from show export" -l dates -x -a "iso locale" -d 'Date texts'
complete -c fillora-cli -n "__fish_seen_subcommand_from show" -l json -d 'Print JSON'
complete -c fillora-cli -n "__fish_seen_subcommand_from show" -l summary -d 'Print only the panel and the history length'

# report
complete -c fillora-cli -n "__fish_seen_subcommand_from report" -l by -x -a "month year" -d 'Periods'
complete -c fillora-cli -n "__fish_seen_subcommand_from report" -l json -d 'Print JSON'
complete -c fillora-cli -n "__fish_seen_subcommand_from report" -l csv -d 'Print CSV, one row per period'

# associate
complete -c fillora-cli -n "__fish_seen_subcommand_from associate; and not __fish_seen_subcommand_from on off" -a "on off"
complete -c fillora-cli -n "__fish_seen_subcommand_from associate" -l program -r -F -d 'The fillora program that opens logs'

# import
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -F
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l format -x -a "auto fuelio fuelly fuelly-app acar drivvo lubelogger simplyauto carreport fillup spritmonitor gasbuddy kraftstoff fuellog mycars motostat roadtrip fillora columns" -d 'The app that wrote the file'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l columns -x -d 'Map a CSV: date=NAME,odometer=NAME,fuel=NAME[,vehicle=,distance_unit=,volume_unit=]'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l date-format -x -d 'How the dates are written'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l decimal-comma -d 'Numbers have a decimal comma'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l into -r -a "(__fillora_cli_logs)" -d 'Merge into this log'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l folder -x -a "(__fish_complete_directories)" -d 'Where the new logs go'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l vehicle -x -d 'Import only this vehicle'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l km -d 'The distances are kilometres'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l miles -d 'The distances are miles'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l litres -d 'The fuel is in litres'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l us-gallons -d 'The fuel is in US gallons'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l uk-gallons -d 'The fuel is in UK gallons'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l start-odometer -x -d 'The odometer at the first fill-up (a file of trips)'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l tank -x -a "1 2" -d 'The tank of a two-tank vehicle'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l dry-run -d 'Check everything, write nothing'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l json -d 'Print the summary as JSON'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l skip-bad -d 'Import the rows that can be read'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l new-only -d 'Refuse to merge into a log that is there'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l keep-duplicates -d 'Keep rows the file holds twice'
complete -c fillora-cli -n "__fish_seen_subcommand_from import" -l yes -d 'Make more than 50 new logs'
