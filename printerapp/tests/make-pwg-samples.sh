#!/bin/sh
# The PWG raster sample files that ipptool's ipp-everywhere.test prints, for the raster types and
# resolutions the printer application offers (sgray_8, srgb_8; 300 and 600 dpi), made with
# Ghostscript's pwgraster device:   make-pwg-samples.sh OUT_DIR
set -eu
out=$1
page='/Helvetica findfont 24 scalefont setfont
72 72 moveto (Ostravel sample page) show
0.2 setgray 72 120 200 100 rectfill 1 0 0 setrgbcolor 300 120 100 100 rectfill showpage'
for dpi in 300 600; do
  for type in sgray-8 srgb-8; do
    space=18; [ "$type" = srgb-8 ] && space=19
    dir="$out/pwg-raster-samples-${dpi}dpi/$type"
    mkdir -p "$dir"
    sample() { # name pages gs-size-options...
      name=$1 pages=$2; shift 2
      file="$dir/$name-$type-${dpi}dpi.pwg"
      [ -f "$file" ] && return
      doc=""; i=0; while [ $i -lt "$pages" ]; do doc="$doc $page"; i=$((i + 1)); done
      gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pwgraster -dcupsColorSpace=$space -dcupsBitsPerColor=8 \
        -r$dpi "$@" -sOutputFile="$file" -c "$doc"
    }
    sample onepage-a4 1 -sPAPERSIZE=a4 -dFIXEDMEDIA
    sample onepage-letter 1 -sPAPERSIZE=letter -dFIXEDMEDIA
    sample document-a4 3 -sPAPERSIZE=a4 -dFIXEDMEDIA
    sample document-letter 3 -sPAPERSIZE=letter -dFIXEDMEDIA
    sample color.jpg-4x6 1 -dDEVICEWIDTHPOINTS=288 -dDEVICEHEIGHTPOINTS=432 -dFIXEDMEDIA
    if [ "$type" = sgray-8 ]; then
      sample gray.jpg-4x6 1 -dDEVICEWIDTHPOINTS=288 -dDEVICEHEIGHTPOINTS=432 -dFIXEDMEDIA
    fi
  done
done
