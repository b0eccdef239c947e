#!/usr/bin/env bash
# Runs the tag parsers under AddressSanitizer and UBSan (the truncation sweep, built with the
# default compiler in build-asan/), then every libFuzzer target (built with clang in
# build-fuzz/) for FUZZ_SECONDS each.  Called by ./test; run it alone the same way.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
FUZZ_SECONDS="${FUZZ_SECONDS:-45}"
# A target may have a shorter budget of its own: FUZZ_SECONDS_<name>.
FUZZ_SECONDS_onlinereplies="${FUZZ_SECONDS_onlinereplies:-30}"
FUZZ_SECONDS_shippedfiles="${FUZZ_SECONDS_shippedfiles:-30}"
ASAN_BUILD="${VERBENO_ASAN_DIR:-$ROOT/build-asan}"
FUZZ_BUILD="${VERBENO_FUZZ_DIR:-$ROOT/build-fuzz}"
export QT_QPA_PLATFORM=offscreen
# Qt keeps a few allocations for the whole run; leaks are not what these runs look for.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

echo "== Sanitizer sweep (build-asan)"
cmake -S "$ROOT" -B "$ASAN_BUILD" -G Ninja -DVERBENO_SANITIZE=ON -DVERBENO_BENCH=OFF >/dev/null
cmake --build "$ASAN_BUILD" --parallel "$JOBS" --target test_tagsweep
SEEDS="$(mktemp -d)"
trap 'rm -rf "$SEEDS"' EXIT
VERBENO_WRITE_SEEDS="$SEEDS/id3v2" "$ASAN_BUILD/bin/test_tagsweep"

if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing: fuzz targets not run"
  exit 0
fi
echo "== libFuzzer targets (build-fuzz, ${FUZZ_SECONDS}s each)"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DVERBENO_FUZZ=ON \
  -DVERBENO_TESTS=OFF -DVERBENO_BENCH=OFF >/dev/null
targets=$(ninja -C "$FUZZ_BUILD" -t targets all | sed -n 's|^bin/\(fuzz_[A-Za-z0-9_]*\): .*|\1|p' | sort -u)
for t in $targets; do
  cmake --build "$FUZZ_BUILD" --parallel "$JOBS" --target "$t"
  name="${t#fuzz_}"
  corpus="$SEEDS/corpus-$name"
  mkdir -p "$corpus" "$SEEDS/$name"
  inputs=("$corpus" "$SEEDS/$name")
  [ -d "$ROOT/tests/fuzz/seeds/$name" ] && inputs+=("$ROOT/tests/fuzz/seeds/$name")
  log="$SEEDS/$t.log"
  limit_var="FUZZ_SECONDS_$name"
  secs="${!limit_var:-$FUZZ_SECONDS}"
  [ "$secs" -gt "$FUZZ_SECONDS" ] && secs="$FUZZ_SECONDS"
  if ! "$FUZZ_BUILD/bin/$t" -max_total_time="$secs" -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 "${inputs[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $t failed"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
done
