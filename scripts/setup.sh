#!/bin/sh
# Installs the packages the build needs (Debian 12), when they are missing: the compiler
# and test libraries, Qt 6 for the desktop windows, the Japanese font of the text window,
# Qt's Japanese translations, Xvfb and openbox for running the windows without a
# desktop, and two DXF readers the tests read every written drawing with (ezdxf, GDAL);
# ezdxf also writes the drawings the import tests read; poppler-utils (pdftoppm)
# for the tests that look at printed PDF pages; valgrind for a menu session run under it;
# clang-format and python3 for the checks of the tree in .ci/run.
# With --desktop (scripts/run.sh) also the outside programs the program starts by default
# (windows/programs.ini): gedit, the editor, and xdg-open (xdg-utils, which finds a file's
# type with file), which opens the manual (F1) in gedit and folders in pcmanfm. The tests
# start none of them, so scripts/test.sh and CI go without.
set -eu
desktop=""
[ "${1:-}" = "--desktop" ] && desktop="xdg-utils file gedit pcmanfm"
need=""
for p in cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libxxhash-dev pkg-config qt6-translations-l10n openbox x11-utils \
         qt6-base-dev libgl1-mesa-dev fonts-ipafont-gothic fonts-ipafont-mincho xvfb xauth \
         python3-ezdxf gdal-bin poppler-utils valgrind clang-format python3 $desktop; do
  dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
done
if [ -n "$need" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $need
fi
