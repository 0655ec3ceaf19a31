#!/bin/sh
# The key wait of velmora.exe in a Windows console: wine's console in a tmux pane.
#   console_key_wait.sh velmora.exe probe.exe key_events.exe CASE
# Typed into the pane, as a user types, and judged by the screen and by the console's
# own input mode, read by the probe in the same console before and after velmora
# (cmd /c "probe & velmora & probe"):
#   letter, arrow_key, typed_ahead     the calculation typed, then the closing key
#   output_to_file, output_to_nul      with output elsewhere there is no wait at all
# Driven from inside the console by the key_events helper, with exact input events:
#   ignored_events                     events that must not end the wait, then a key
#   interrupted                        Ctrl-C typed into the pane during the wait
# (wine redraws the screen with escape sequences, so its bytes are not compared).
# Under wine the console's keys reach a program only when its standard input is the
# console too, so the typed calculation goes to the console's input.
set -eu
program=$1
probe=$2
key_events=$3
key_case=$4

work=$(mktemp -d)
socket=velmora-console-$$
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A path as Windows programs under wine see it, on the drive that maps the root.
windows_path() {
    printf 'Z:%s' "$1" | tr / '\\'
}

screen() {
    tmux -L "$socket" capture-pane -p
}

fail() {
    echo "FAIL ($key_case): $*" >&2
    echo "--- the screen:" >&2
    screen >&2 || true
    for file in "$work"/*; do
        [ -f "$file" ] && { echo "--- $(basename "$file"):" >&2; cat "$file" >&2; }
    done
    exit 1
}

# Polls until the condition command succeeds; fails, naming what, after 60 seconds.
wait_until() {
    what=$1
    shift
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 600 ] || fail "never: $what"
        sleep 0.1
    done
}

shows() {
    screen | grep -qF -- "$1"
}

# True once the terminal no longer edits lines itself: wine's console has taken it over.
console_owns() {
    stty -F "$1" -a | grep -q -- '-icanon'
}

# The status velmora ended with, as cmd wrote it.
status() {
    tr -d ' \r\n' < "$work/status"
}

# The console's input mode read after velmora must be the one read before it.
expect_mode_put_back() {
    [ -s "$work/before" ] || fail "the console's mode was not read before velmora"
    cmp -s "$work/before" "$work/after" \
        || fail "the console's mode was not put back: $(tr -d '\r' < "$work/before") before, $(tr -d '\r' < "$work/after") after"
}

# Starts the pane with a command line for cmd; it leaves the file "done" when it ends.
start_pane() {
    tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 60 \
        "wine cmd /v:on /c '$1'; touch '$work/done'; sleep 600"
}

case $key_case in
    ignored_events | interrupted)
        # Started by wine itself, not through cmd, which a Ctrl-C would end with the rest
        # of its command line.
        tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 60 \
            "wine '$key_events' $key_case '$program' > '$work/report'; echo \$? > '$work/status'; touch '$work/done'; sleep 600"
        if [ "$key_case" = interrupted ]; then
            wait_until "velmora waiting for the key" grep -qsF "velmora waits for the key" "$work/report"
            tmux -L "$socket" send-keys C-c
        fi
        wait_until "the end of the helper" test -e "$work/done"
        [ "$(status)" = 0 ] || fail "the helper failed"
        cat "$work/report"
        exit 0
        ;;
esac

# The pane runs velmora between two readings of the console's mode, and keeps its exit
# status.
case $key_case in
    output_to_file) output="> $(windows_path "$work/output")" ;;
    output_to_nul) output="> NUL" ;;
    *) output="" ;;
esac
start_pane "$(windows_path "$probe") > $(windows_path "$work/before") & $(windows_path "$program") $output & echo !errorlevel!> $(windows_path "$work/status") & $(windows_path "$probe") > $(windows_path "$work/after")"

case $key_case in
    output_to_*)
        # Nothing to see: the answers are typed once wine's console has the terminal in
        # its own mode, so that they reach the console's input as keys.
        pane_terminal=$(tmux -L "$socket" display-message -p '#{pane_tty}')
        wait_until "wine's console in charge of the terminal" console_owns "$pane_terminal"
        wait_until "the mode read before velmora" test -s "$work/before"
        tmux -L "$socket" send-keys "12 100 2" Enter
        wait_until "the end of the program, with no key pressed" test -e "$work/done"
        [ "$(status)" = 1 ] || fail "exit status $(status), not 1"
        expect_mode_put_back
        if [ "$key_case" = output_to_file ]; then
            grep -qF "Press any key to exit" "$work/output" || fail "no closing message in the file"
        fi
        echo "no key wait with the output elsewhere ($key_case): status 1"
        exit 0
        ;;
esac

wait_until "the first prompt" shows "Enter the starting point (inch):"
case $key_case in
    typed_ahead) tmux -L "$socket" send-keys "12 100 2" Enter "zz" ;;
    *) tmux -L "$socket" send-keys "12 100 2" Enter ;;
esac
wait_until "the closing message" shows "Press any key to exit"

# Without the wait, or with the keys typed ahead taken for the key, the program would
# end at once; a second is far longer than that takes under wine.
sleep 1
[ ! -e "$work/status" ] || fail "the program ended without a key pressed"

case $key_case in
    arrow_key) tmux -L "$socket" send-keys Up ;;
    *) tmux -L "$socket" send-keys x ;;
esac
wait_until "the end of the program" test -e "$work/done"

[ "$(status)" = 1 ] || fail "exit status $(status), not 1"
expect_mode_put_back
screen | grep -qxF "   0.765   0.104" || fail "no result line"
screen | grep -qxF "   0.136 remaining ratio" || fail "no remaining ratio"
if screen | sed -n '/Press any key to exit/,$p' | tail -n +2 | grep -q '[^[:space:]]'; then
    fail "something was shown after the closing message: the key was echoed"
fi
echo "key wait in a console ($key_case): ended by the key, status 1, mode put back"
