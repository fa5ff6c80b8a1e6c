#!/usr/bin/env bash
# Runs ipptool's ipp-2.0.test and ipp-everywhere.test (also without what PAPPL 1.3 lacks, so that
# its sample prints run) against a standalone printer application on a virtual ZT-560, with the
# PWG raster samples of make-pwg-samples.sh, and prints each suite's failed tests; the folders
# are removed afterwards. It fails when a test fails that is not one of PAPPL 1.3.1's own:
#   "Print-Job with job-hold-until": PAPPL builds the reply to a held job's Print-Job without
#     job-state-reasons;
#   "PWG 5100.14 section 5.1/5.2 - ...": PAPPL 1.3.1 has no overrides-supported,
#     preferred-attributes-supported, print-rendering-intent-default or -supported.
#     printerapp/tests/run-ipptool-suites.sh [BIN_DIR]     (default build/debug/bin)
# TQ_IPPTOOL_ALL_SAMPLES=1 prints every sample; otherwise the 600 dpi samples are cut to the
# one-page A4 ones (the 300 dpi samples cover every document and raster type).
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
bin=$(cd "${1:-build/debug/bin}" && pwd)
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  if [ -n "${TQ_KEEP_IPPTOOL:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

known_failures=(
  "Print-Job with job-hold-until"
  "PWG 5100.14 section 5.1/5.2 - Required Operations and Attributes"
)

export TQ_VPRINTER_DIR="$work/vp"
mkdir -p "$TQ_VPRINTER_DIR"
"$bin/tq-vprinter" --socket "$TQ_VPRINTER_DIR/zt560.sock" --model ZT-560 --tenth-ms 1 \
  --settings settings/resources/models/ZT-560_Menu.Dat --state "$work/state" --out "$work/out" &
pids+=($!)
for _ in $(seq 50); do [ -S "$TQ_VPRINTER_DIR/zt560.sock" ] && break; sleep 0.1; done
mkfifo "$work/port"
"$bin/ostravel-printer-app" standalone -o state-folder="$work/app" -o log-file="$work/app.log" >"$work/port" &
pids+=($!)
read -r port <"$work/port"
[ -n "$port" ] || { echo "the printer application did not start (see its log)"; exit 1; }

cd "$work"
"$src/printerapp/tests/make-pwg-samples.sh" "$work" 2>/dev/null
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=document.pdf \
  -c "0 setgray 72 600 144 72 rectfill showpage"
cp /usr/share/cups/ipptool/ipp-2.0.test /usr/share/cups/ipptool/ipp-1.1.test \
  /usr/share/cups/ipptool/ipp-everywhere.test "$work/"
# The same suite without the four attributes PAPPL 1.3 does not answer (overrides-supported,
# preferred-attributes-supported, print-rendering-intent-default and -supported), so that its
# print tests of the samples run too.
grep -vE 'EXPECT (overrides-supported|preferred-attributes-supported|print-rendering-intent-(default|supported))' \
  ipp-everywhere.test >ipp-everywhere-pappl13.test
if [ -z "${TQ_IPPTOOL_ALL_SAMPLES:-}" ]; then
  # Each test is a block of its own between a "{" and a "}" line; the 600 dpi print tests go but
  # for the one-page A4 samples.
  awk '/^\{/ { block = ""; inside = 1 }
       inside { block = block $0 "\n"; if (/^\}/) { inside = 0
         if (!(block ~ /NAME "Print [^"]*@ 600dpi/) || block ~ /FILE [^\n]*onepage-a4/) printf "%s", block }
         next }
       { print }' ipp-everywhere-pappl13.test >cut.test
  mv cut.test ipp-everywhere-pappl13.test
fi
# ipptool reads every file a suite names before it runs; the samples of raster types and
# resolutions the printer does not offer are skipped by the suite, so empty files stand in.
for name in $(grep -ho 'FILE [^ ]*' ./*.test | cut -d' ' -f2 | sort -u); do
  [ -e "$name" ] && continue
  mkdir -p "$(dirname "$name")"
  case "$name" in
  *.pdf) cp document.pdf "$name" ;;
  *.jpg) gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=jpeg -r72 -g288x432 -sOutputFile="$name" \
           -c "1 0 0 setrgbcolor 36 36 216 360 rectfill showpage" ;;
  *) : >"$name" ;;
  esac
done
status=0
for suite in ipp-2.0.test ipp-everywhere.test ipp-everywhere-pappl13.test; do
  ipptool -V 2.0 -T 60 -tf document.pdf "ipp://localhost:$port/ipp/print/Ostravel" "$suite" >"$suite.out" 2>&1 || true
  count() { grep -c "\\[$1\\]" "$suite.out" || true; }
  echo "$suite: $(count PASS) passed, $(count SKIP) skipped, $(count FAIL) failed"
  grep -A12 '\[FAIL\]' "$suite.out" | grep -E '\[FAIL\]|EXPECTED|GOT|Duplicate' | sort -u | sed 's/^/  /' || true
  [ "$(count PASS)" -gt 0 ] || { echo "  no test of $suite passed"; status=1; }
  while IFS= read -r failed; do
    known=
    for name in "${known_failures[@]}"; do [ "$failed" = "$name" ] && known=1; done
    [ -n "$known" ] || { echo "  not one of PAPPL 1.3.1's known failures: $failed"; status=1; }
  done < <(sed -n 's/^ *\(.*[^ ]\) *\[FAIL\]$/\1/p' "$suite.out")
done
# The sample prints ran, and the printer printed their pages.
printed=$(grep -c 'Print .*dpi.*\[PASS\]' ipp-everywhere-pappl13.test.out || true)
echo "sample prints passed: $printed"
[ "$printed" -gt 0 ] || status=1
exit $status
