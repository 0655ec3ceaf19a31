#!/bin/sh
# velmora.exe as built: a static 64-bit console program that needs no DLL beyond
# Windows' own.
#   check_program.sh velmora.exe objdump
set -eu
program=$1
objdump=$2

headers=$("$objdump" -p "$program")
echo "$headers" | grep -q 'Magic.*(PE32+)' || { echo "not a 64-bit program" >&2; exit 1; }
echo "$headers" | grep -q 'Subsystem.*(Windows CUI)' || { echo "not a console program" >&2; exit 1; }
for dll in $(echo "$headers" | awk '/DLL Name:/ { print tolower($3) }'); do
    case $dll in
        kernel32.dll | advapi32.dll | msvcrt.dll) echo "imports $dll" ;;
        *) echo "velmora.exe imports $dll, which Windows does not ship" >&2; exit 1 ;;
    esac
done
