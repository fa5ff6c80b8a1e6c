#!/bin/sh
# Test pages of the CUPS road, made from the benchmark pages' PostScript:
#   make-test-pages.sh PAGES_DIR OUT_DIR
# invoice.pdf (one A4 page), two-page.pdf (invoice, then receipt), invoice-ref.pgm (the
# invoice at 600 dpi over the whole sheet, as the reference of where things are), square.png
# (a black 2 x 2 inch square at 150 pixels per inch).
set -eu
pages=$1
out=$2
mkdir -p "$out"
cd "$out"
[ -f invoice.pdf ] && [ -f two-page.pdf ] && [ -f invoice-ref.pgm ] && [ -f square.png ] && exit 0
g++ -O2 -o photo_gen "$pages/photo_gen.cpp"
./photo_gen 2400 1600 photo.ppm
gs -q -dNOSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dAutoFilterColorImages=false \
   -dColorImageFilter=/FlateEncode -dDownsampleColorImages=false -sOutputFile=invoice.pdf "$pages/invoice.ps"
gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=receipt.pdf "$pages/receipt.ps"
gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=two-page.pdf invoice.pdf receipt.pdf
gs -q -dSAFER -dBATCH -dNOPAUSE -r600 -dDEVICEWIDTHPOINTS=595.2756 -dDEVICEHEIGHTPOINTS=841.8898 \
   -dFIXEDMEDIA -sDEVICE=pgmraw -sOutputFile=invoice-ref.pgm invoice.pdf
gs -q -dSAFER -dBATCH -dNOPAUSE -r150 -g300x300 -sDEVICE=pnggray -sOutputFile=square.png \
   -c "0 setgray 0 0 144 144 rectfill showpage"
rm -f photo_gen photo.ppm receipt.pdf
