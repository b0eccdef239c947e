# Sourced by ./run and ./test: installs missing Debian packages, then configures and builds.
set -euo pipefail

VERBENO_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
  qtkeychain-qt6-dev libgl-dev zlib1g-dev)
# Test-time tools: real encoders and taggers judge our output.
VERBENO_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils lame sox
  python3 python3-mutagen ffmpeg libtag1-dev id3v2 eyed3 clang libclang-rt-14-dev
  desktop-file-utils strace)

verbeno_install() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

verbeno_build() {
  local dir="$1"
  shift
  cmake -S "$VERBENO_ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
