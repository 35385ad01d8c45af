# Installs whichever of the Debian packages the build needs are missing. Sourced by run.sh and
# test.sh; uses sudo when not run as root.
ledestimate_packages=(
    g++ cmake make
    qt6-base-dev libqt6sql6-sqlite libgl-dev
    libsqlite3-dev libssl-dev
    postgresql libqt6sql6-psql
    libpq-dev # a push sends whole tables with COPY (libpq, under Qt's PostgreSQL driver)
    fonts-noto-cjk qt6-translations-l10n
    libqt6printsupport6 libxlsxwriter-dev pkg-config libqt6svg6
    qt6-svg-dev # the installer's sheet as SVG (QSvgGenerator)
    poppler-utils python3-openpyxl
    iproute2 # tc and ip, for the test that cuts the network under a server connection
    openssl # the test certificate authority of the README's server setup test
)

# Only for scripts/check-install.sh: validating the menu entry, building the .deb (file and
# dpkg-shlibdeps), and Qt's Chinese texts that the package depends on.
ledestimate_install_check_packages=(
    desktop-file-utils dpkg-dev file qt6-translations-l10n
)

# The format check (scripts/check-format.sh): Debian's clang-format, version 14.
ledestimate_format_packages=(clang-format)

# The fuzz targets (fuzz/run.sh) are built with clang and its libFuzzer runtime.
ledestimate_fuzz_packages=(clang libclang-rt-14-dev)

ensure_packages() {
    local missing=()
    local package
    for package in "${ledestimate_packages[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing missing Debian packages: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
