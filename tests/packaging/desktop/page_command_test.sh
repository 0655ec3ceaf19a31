#!/bin/sh
# velmora-page as an install writes it (cmake/install_page_command.cmake), run with a
# stand-in xdg-open that records its arguments: it opens the page of the prefix it was
# installed in, however odd that prefix's name, and a relative prefix is made absolute; a
# staged install (DESTDIR, as cpack makes) names the page's final place, not the staging
# folder's; and it refuses, with a message, a missing page, a missing xdg-open and arguments.
#   page_command_test.sh cmake install_page_command.cmake velmora-page.in work-directory
set -eu
cmake=$1
script=$2
template=$3
work=$4

rm -rf "$work"
mkdir -p "$work/stub" "$work/empty"
cat > "$work/stub/xdg-open" <<'EOF'
#!/bin/sh
printf '%s\n' "$#" "$@" > "$XDG_OPEN_CALLS"
EOF
chmod +x "$work/stub/xdg-open"
export XDG_OPEN_CALLS="$work/xdg-open-calls"

fail() { echo "FAILED: $*" >&2; exit 1; }
# show FILE: prints a file the test judged, or that it is missing.
show() { cat "$1" 2> /dev/null || echo "($1 does not exist)"; }

# install_page prefix datadir [destdir]: writes and installs velmora-page as an install does.
install_page() {
    DESTDIR=${3:-} "$cmake" -DCMAKE_INSTALL_PREFIX="$1" -Dvelmora_page_template="$template" \
        -Dvelmora_page_work="$work/written" -Dvelmora_bindir=bin -Dvelmora_datadir="$2" \
        -P "$script" > "$work/install.log" 2>&1 || { show "$work/install.log"; fail "install of $1"; }
}

# run_page command path-to-search: runs velmora-page; sets status, and err to its standard error.
run_page() {
    rm -f "$XDG_OPEN_CALLS"
    if PATH="$2" "$1" ${3:+"$3"} > "$work/out" 2> "$work/err"; then status=0; else status=$?; fi
    err=$(cat "$work/err")
}

# A prefix with blanks, both quotes, a dollar and a backquote in its name (a backslash is
# a folder separator to cmake, which installs into no such prefix).
prefix="$work/pre fix 'single' \"double\" \$HOME \`date\`"
page="$prefix/share/velmora/velmora.html"
install_page "$prefix" share
command="$prefix/bin/velmora-page"
[ -x "$command" ] || fail "velmora-page is not installed as a program in $prefix/bin"
mkdir -p "$prefix/share/velmora"
echo '<!doctype html>' > "$page"

run_page "$command" "$work/stub:$PATH"
[ "$status" -eq 0 ] || fail "velmora-page ended with $status: $err"
printf '1\n%s\n' "$page" | cmp -s - "$XDG_OPEN_CALLS" \
    || { show "$XDG_OPEN_CALLS"; fail "xdg-open was not given the page $page alone"; }
echo "opens the page of its prefix: $page"

run_page "$command" "$work/stub:$PATH" extra
[ "$status" -eq 2 ] && [ ! -e "$XDG_OPEN_CALLS" ] || fail "an argument gave status $status"
echo "refuses an argument"

run_page "$command" "$work/empty"
[ "$status" -eq 1 ] && [ ! -e "$XDG_OPEN_CALLS" ] || fail "without xdg-open: status $status"
case $err in *"xdg-open not found"*xdg-utils*) ;; *) fail "without xdg-open it said: $err" ;; esac
echo "says so when xdg-open is missing"

rm "$page"
run_page "$command" "$work/stub:$PATH"
[ "$status" -eq 1 ] && [ ! -e "$XDG_OPEN_CALLS" ] || fail "a missing page gave status $status"
[ "$err" = "velmora-page: cannot read the page $page" ] || fail "a missing page said: $err"
echo "says so when the page is missing"

# Staged as cpack stages a package: the page's path is the installed system's.
install_page /usr share "$work/stage"
grep -qxF "page='/usr/share/velmora/velmora.html'" "$work/stage/usr/bin/velmora-page" \
    || { show "$work/stage/usr/bin/velmora-page"; fail "the staged command does not name /usr/share/velmora/velmora.html"; }
echo "a staged install names the page's final place"

# A data folder given as an absolute path is taken as it is.
install_page "$work/other" /opt/velmora-data
grep -qxF "page='/opt/velmora-data/velmora/velmora.html'" "$work/other/bin/velmora-page" \
    || { show "$work/other/bin/velmora-page"; fail "an absolute data folder was not kept"; }
echo "an absolute data folder is kept"

# A relative prefix is the folder of that name where the install runs.
(cd "$work" && install_page relative share)
grep -qxF "page='$(cd "$work" && pwd -P)/relative/share/velmora/velmora.html'" \
    "$work/relative/bin/velmora-page" \
    || { show "$work/relative/bin/velmora-page"; fail "a relative prefix was not made absolute"; }
echo "a relative prefix is taken from where the install runs"
