#!/usr/bin/env bash
# Proves a built tree installs like a desktop program, without a clean machine to try it on:
#  - cmake --install into a temporary prefix; the menu entry passes desktop-file-validate and
#    its icon is there in every size;
#  - with a fresh home (XDG_* folders in a temporary directory) the window starts offscreen
#    from the installed tree, copies the shipped table into the user's folder and ends by
#    itself; ledestimate-cli modules lists the modules from such a copy and writes a PDF quote
#    through its installed PDF module;
#  - the .deb builds and apt accepts its dependencies (apt-get install --simulate).
#   scripts/check-install.sh [build-dir]      the default is build/test, as test.sh leaves it
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${ledestimate_install_check_packages[@]}"

build=$(realpath "${1:-build/test}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
    echo "install check: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/ledestimate.desktop"
for size in 16 22 24 32 48 64 128 256; do
    [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/ledestimate.png" ] ||
        fail "no ${size}x${size} icon"
done
shipped=$prefix/share/ledestimate/Varno.dat
[ -s "$shipped" ] || fail "no shipped table"
[ -w "$shipped" ] && [ "$(id -u)" -ne 0 ] && fail "the shipped table is writable"

# A user who has never run the program: nothing in their folders.
fresh_home() {
    local home=$work/home-$1
    mkdir -p "$home"
    export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
    user_table=$XDG_DATA_HOME/ledestimate/Varno.dat
}

fresh_home window
QT_QPA_PLATFORM=offscreen LEDESTIMATE_EXIT_AFTER_FIRST_PAINT=1 timeout 60 "$prefix/bin/ledestimate" ||
    fail "the installed window did not start and end by itself (exit $?)"
cmp -s "$shipped" "$user_table" || fail "the window's first start left no copy of the table"

fresh_home cli
"$prefix/bin/ledestimate-cli" modules >"$work/modules.txt" ||
    fail "ledestimate-cli modules failed from the installed tree"
[ -s "$work/modules.txt" ] || fail "ledestimate-cli modules listed nothing"
cmp -s "$shipped" "$user_table" || fail "the command line's first start left no copy of the table"
# The PDF writer is a module the installed program finds by its own folder.
first_module=$(head -n 1 "$work/modules.txt")
"$prefix/bin/ledestimate-cli" quote --module "$first_module" --metres 5 3 --number I-1 \
    --format pdf -o "$work/quote.pdf" || fail "the installed command line wrote no PDF quote"
[ -s "$work/quote.pdf" ] || fail "the installed command line's PDF quote is empty"
echo "install check: installed tree works ($(wc -l <"$work/modules.txt") module lines, a PDF quote)"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB >/dev/null)
package=$(ls "$work"/ledestimate_*.deb)
dpkg-deb --field "$package" Depends
# Loaded by name, so no library scan finds it: a team's shared catalogue needs it.
dpkg-deb --field "$package" Depends | grep -q 'libqt6sql6-psql' ||
    fail "the package does not depend on the PostgreSQL driver"
apt-get install --simulate "$package" >"$work/apt.txt" ||
    { cat "$work/apt.txt" >&2; fail "apt does not accept the package"; }
echo "install check: $(basename "$package") accepted by apt"
