# What the race scripts (bench/read.sh, bench/write.sh) share; sourced after their options,
# with the names of the tools they race:  . "$(dirname "$0")/racekit.sh" TOOL...
# Sets BUILD (VERBENO_BUILD_DIR or build/), PY (the Python that has mutagen) and TMP, a
# temporary folder removed on exit; stops when a tool has not been built.
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VERBENO_BUILD_DIR:-$ROOT/build}"
for tool in "$@"; do
  [ -x "$BUILD/bin/$tool" ] || { echo "missing $BUILD/bin/$tool: build first (cmake --build $BUILD)"; exit 1; }
done
PY=/usr/bin/python3
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
