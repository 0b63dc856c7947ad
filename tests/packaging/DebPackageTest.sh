#!/usr/bin/env bash
# The Debian package as an office receives it: made from this build tree, unpacked into a temporary root
# (what `apt install ./yearend_*.deb` would put under /), and its yearend run from there.
# Usage: DebPackageTest.sh BUILD_DIR [GUI ON|OFF]. Exit 77 (skipped) when cpack or dpkg-deb is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
gui=${2:-ON}
for tool in cpack dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed, so the Debian package cannot be made or unpacked."
    exit 77
  fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$tmp/package" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
debs=("$tmp"/package/yearend_*.deb)
[ -f "${debs[0]}" ] || fail "no yearend_*.deb in $(ls "$tmp/package")"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# The runtime packages an office's apt must bring in.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6widgets6 qt6-qpa-plugins libsqlite3-0 libqpdf29 libcurl4 libfreexl1 libzip4 libcsv3 \
  libpq5 libcups2 libxml2; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

root=$tmp/root
dpkg-deb -x "$deb" "$root"

# Every library a program links directly comes from a package the Depends names (or one of its
# alternatives), so that apt brings it in on a machine without the build's packages.
for program in "$root"/usr/bin/*; do
  needed=$(readelf -d "$program" | awk '/\(NEEDED\)/ {gsub(/[][]/, "", $5); print $5}')
  for soname in $needed; do
    path=$(ldd "$program" | awk -v so="$soname" '$1 == so && $3 ~ /^\// {print $3}')
    [ -n "$path" ] || continue
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null ||
            dpkg -S "/usr${path#/usr}" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null || true)
    package=${owner%%:*}
    [ -n "$package" ] || continue
    [[ ", $depends," == *", $package"[\ ,]* || " $depends " == *"| $package"[\ ,]* ]] ||
      fail "$(basename "$program") links $soname of $package, which Depends does not name: $depends"
  done
done
for file in usr/bin/yearend usr/share/doc/yearend/README.md usr/share/yearend/schemas/IR8A.xsd; do
  [ -f "$root/$file" ] || fail "the package has no $file"
done
if [ "$gui" = ON ]; then
  for file in usr/bin/yearend-gui usr/share/applications/yearend-gui.desktop \
    usr/share/icons/hicolor/scalable/apps/yearend-gui.svg; do
    [ -f "$root/$file" ] || fail "the package has no $file"
  done
fi
yearend=$root/usr/bin/yearend

help=$("$yearend" --help) || fail "yearend --help exited with $?"
[[ $help == "usage: yearend "* ]] || fail "yearend --help does not start with its usage line: ${help%%$'\n'*}"
"$yearend" --version | grep -qx "yearend [0-9.]*" || fail "yearend --version: $("$yearend" --version)"

"$yearend" --base "$tmp/base" demo >"$tmp/demo.log" 2>&1 || { cat "$tmp/demo.log"; fail "yearend --base DIR demo"; }
[ -f "$tmp/base/COMPANY/DEMO/company.db" ] || fail "the demo company was not written into --base"
"$yearend" --base "$tmp/base" companies | grep -q "^DEMO " || fail "the demo company is not listed"

# Without --base the installed program keeps its installation in the user's data folder, never in usr/bin.
home=$tmp/home
mkdir -p "$home"
env -u XDG_DATA_HOME HOME="$home" "$yearend" init ABC "ABC PTE LTD" 2>"$tmp/init.log" ||
  { cat "$tmp/init.log"; fail "yearend init without --base"; }
[ -f "$home/.local/share/yearend/COMPANY/ABC/company.db" ] || fail "init wrote nowhere under the user data folder"
[ -z "$(find "$root/usr/bin" -mindepth 1 ! -name yearend ! -name yearend-gui)" ] ||
  fail "the installed program wrote beside itself: $(ls "$root/usr/bin")"
env -u XDG_DATA_HOME HOME="$home" "$yearend" companies | grep -q "^ABC " || fail "companies without --base"
echo "passed"
