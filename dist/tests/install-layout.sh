#!/bin/sh
# `cmake --install` into a staging folder gives every file where the system looks for it, the
# backend and filter with the modes cupsd demands, and programs that find their libraries.
#   install-layout.sh BUILD_DIR PREFIX LIBDIR SERVERBIN CUPS_DATADIR UDEV_RULES_DIR WITH_GUI
set -eu
build=$1 prefix=$2 libdir=$3 serverbin=$4 cupsdata=$5 udevrules=$6 gui=$7
stage=$(mktemp -d "${TMPDIR:-/tmp}/tq-install-XXXXXX")
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" >"$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"

failed=0
expect() { # expect PATH [MODE]
    if [ ! -f "$stage$1" ]; then echo "missing: $1"; failed=1; return; fi
    if [ $# -gt 1 ] && [ "$(stat -c %a "$stage$1")" != "$2" ]; then
        echo "mode of $1 is $(stat -c %a "$stage$1"), not $2"; failed=1
    fi
}
programs="tqink-render tq-prnview tq-queue tq-vprinter"
[ "$gui" = ON ] && programs="$programs TQPrinterSettings"
for p in $programs; do
    expect "$prefix/bin/$p" 755
    expect "$prefix/share/man/man1/$p.1"
done
for l in libtqinkgfx.so libTQP_RW.so libtq_platform_device.so; do expect "$libdir/$l"; done
for m in ZT-408_Settings.Dat ZT-560_Settings.Dat ZT-560_Menu.Dat; do expect "$prefix/share/ostravel/models/$m"; done
# The settings program's options file and the local scheme it names, found from bin/ when they
# are not beside the program.
if [ "$gui" = ON ]; then
    expect "$prefix/share/ostravel/TQPrinterSettings.ini"
    expect "$prefix/share/ostravel/Scheme/ZT-408_Settings.Dat"
fi
expect "$serverbin/filter/rastertotqink" 755
expect "$serverbin/backend/tqusb" 744
for m in zt-408 zt-560; do expect "$cupsdata/model/ostravel/ostravel-$m.ppd"; done
expect "$prefix/share/man/man8/rastertotqink.8"
expect "$prefix/share/man/man8/tqusb.8"
expect "$udevrules/60-ostravel.rules"
expect "$prefix/share/applications/ostravel-printer-settings.desktop"
expect "$prefix/share/icons/hicolor/scalable/apps/ostravel-printer-settings.svg"

# The installed programs load the installed libraries, not the build tree's.
for p in "$stage$serverbin/filter/rastertotqink" "$stage$serverbin/backend/tqusb" "$stage$prefix/bin/tqink-render"; do
    if readelf -d "$p" | grep -q "$build"; then echo "$p still looks into the build tree"; failed=1; fi
    readelf -d "$p" | grep -q "R.*PATH.*\[$libdir\]" || { echo "$p does not look into $libdir"; failed=1; }
done
command -v desktop-file-validate >/dev/null &&
    { desktop-file-validate "$stage$prefix/share/applications/ostravel-printer-settings.desktop" || failed=1; }
exit $failed
