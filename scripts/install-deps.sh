#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quorvin need.
# Idempotent: only missing packages are installed, and the package lists are
# refreshed only when something has to be installed.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config git
    # applies the build's patches to JUCE's module source (cmake/patches)
    patch
    # the fuzzing build of scripts/fuzz.sh: clang with its sanitizer and libFuzzer run-times
    clang libclang-rt-14-dev
    # tests and benchmarks (libavcodec: an independent Apple Lossless decoder for the encoder tests)
    googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
    libavcodec-dev libavutil-dev
    mesa-utils libgl1-mesa-dri sox flac xdotool zip unzip
    # window managers for the tests of which window stays above another
    openbox metacity
    # the desktop's file chooser, which JUCE uses where it is installed, as on users' desktops
    zenity
    # ffprobe: a second, independent reader of the WAV files the exports write
    ffmpeg
    # MP3 files as an encoder writes them, for the audio import tests
    lame
    # grabs of the application's window (import)
    imagemagick
    # GNU time: the peak memory of the benchmark scripts
    time
    # an HTML checker for the reports, a Python for reading written binary headers back and numpy for
    # checking computed waveforms independently, scipy for checking filter responses
    tidy python3 python3-numpy python3-scipy
    # JUCE and the system libraries its modules use
    juce-modules-source juce-tools
    libasound2-dev libcurl4-openssl-dev libflac-dev libfreetype-dev libfontconfig-dev
    libgl-dev libjpeg-dev libogg-dev libpng-dev libvorbis-dev zlib1g-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev
    libwebkit2gtk-4.0-dev libgtk-3-dev
    # libraries the code is written against
    libboost-dev libboost-thread-dev libboost-program-options-dev
    libcereal-dev rapidjson-dev libeasyloggingpp-dev libfmt-dev libunits-cpp-dev
    # fonts the user interface draws with
    fonts-noto-core fonts-noto-extra fonts-noto-mono
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
