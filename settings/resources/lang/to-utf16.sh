#!/bin/sh
# Turns a UTF-8 text table with LF line ends into the form the program carries:
# UTF-16LE with a byte-order mark and CR LF line ends.
set -eu
in=$1
out=$2
{
    printf '\377\376'
    sed 's/\r$//; s/$/\r/' "$in" | iconv -f UTF-8 -t UTF-16LE
} > "$out.tmp"
mv "$out.tmp" "$out"
