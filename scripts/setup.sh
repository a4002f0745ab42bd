# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by run.sh and test.sh: installs what is missing, then builds.

# Packages needed to build and run the program.
build_packages=(g++ cmake make pkg-config qt6-base-dev qt6-svg-dev libgl-dev
    qt6-qpa-plugins fonts-liberation2 fontconfig)

missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$package"
        fi
    done
}

install_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    local -a apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
    if [ "$(id -u)" -eq 0 ]; then
        :
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        apt=(sudo "${apt[@]}")
    elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
        apt=(sudo "${apt[@]}")
    else
        echo "Missing packages. Install them as root with:" >&2
        echo "apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

build_release() {
    cmake -S "$project_root" -B "$project_root/build" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$project_root/build" --parallel "$(nproc)"
}
