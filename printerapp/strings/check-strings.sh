#!/bin/sh
# Every text key of the English strings is in each language's strings, and no language has a
# key the English strings lack:  check-strings.sh [FOLDER]
set -eu
folder=${1:-$(dirname "$0")}
keys() { sed -n 's/^"\([^"]*\)" = .*$/\1/p' "$1" | sort; }
status=0
keys "$folder/en.strings" > "${TMPDIR:-/tmp}/tq-strings-en.$$"
for file in "$folder"/*.strings; do
  [ "$file" = "$folder/en.strings" ] && continue
  if ! keys "$file" | diff -u "${TMPDIR:-/tmp}/tq-strings-en.$$" - > /dev/null; then
    echo "$(basename "$file"): keys differ from en.strings:"
    keys "$file" | diff "${TMPDIR:-/tmp}/tq-strings-en.$$" - | sed -n 's/^[<>]/  &/p'
    status=1
  fi
done
rm -f "${TMPDIR:-/tmp}/tq-strings-en.$$"
[ $status -eq 0 ] && echo "strings: every key in every language"
exit $status
