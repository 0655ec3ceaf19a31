#!/bin/sh
# A standard stream of velmora.exe that fails: the one line it writes on standard
# error, byte for byte, and its exit status 2. The reasons are the system's own
# words for the error (here wine's), with no line end of their own left in them.
#   stream_failure.sh velmora.exe output_disk_full|output_closed|output_reader_gone|input_directory
set -eu
program=$1
failure_case=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '12 100 2\n' > "$work/input"
set +e
case $failure_case in
    output_disk_full)
        wine "$program" < "$work/input" > /dev/full 2> "$work/errors"
        status=$?
        expected='velmora: cannot write standard output: Disk full.'
        ;;
    output_closed)
        wine "$program" < "$work/input" >&- 2> "$work/errors"
        status=$?
        expected='velmora: cannot write standard output: Invalid handle.'
        ;;
    output_reader_gone)
        # Calculations without end, into a reader that ends at once: a write, soon if not
        # the first, finds the reader gone. Windows has no SIGPIPE: the write fails.
        { yes '12 100 1' | wine "$program" 2> "$work/errors"; echo $? > "$work/status"; } | true
        status=$(cat "$work/status")
        expected='velmora: cannot write standard output: Pipe not connected.'
        ;;
    input_directory)
        wine "$program" < / > /dev/null 2> "$work/errors"
        status=$?
        expected='velmora: cannot read standard input: Invalid function.'
        ;;
    *)
        echo "unknown case $failure_case" >&2
        exit 2
        ;;
esac
set -e

printf '%s\n' "$expected" > "$work/expected"
if ! cmp -s "$work/expected" "$work/errors"; then
    echo "FAIL ($failure_case): standard error was not the one expected line" >&2
    echo "--- expected:" >&2
    od -c "$work/expected" >&2
    echo "--- written:" >&2
    od -c "$work/errors" >&2
    exit 1
fi
[ "$status" -eq 2 ] || { echo "FAIL ($failure_case): exit status $status, not 2" >&2; exit 1; }
echo "$failure_case: status 2 and the line: $expected"
