#!/usr/bin/env bash
# Sets up the machine, builds and runs every test. Usage: scripts/test.sh [--sanitize|--tsan]
#   --sanitize  headless build under AddressSanitizer + UndefinedBehaviorSanitizer
#   --tsan      headless build under ThreadSanitizer, running the threaded tests (batch worker,
#               its erasers, the writer thread of encryption and decryption in both formats,
#               command-line program, sounds, companion eraser)
# Tests run with a private HOME and XDG folders, so nothing reaches the real user's files.
set -euo pipefail
ctest_filter=()
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

if [[ "${1:-}" == "--sanitize" ]]; then
  build=$root/build-asan
  "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQL_SANITIZE=ON \
    -DQL_BUILD_GUI=OFF -DQL_BUILD_SFX=OFF -DQL_BUILD_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  label="ASan+UBSan: "
elif [[ "${1:-}" == "--tsan" ]]; then
  build=$root/build-tsan
  "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQL_TSAN=ON \
    -DQL_BUILD_GUI=OFF -DQL_BUILD_SFX=OFF -DQL_BUILD_BENCH=OFF
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  ctest_filter=(-R '^(engine_batch_job_tests|engine_file_item_tests|engine_data_safety_tests|engine_file_walk_tests|engine_strong_format_tests|cli_tests|sound_tests|audio_layer_tests|scourmill_tests)\.')
  label="TSan: "
else
  build=$root/build
  # The same build folder as scripts/run.sh, with everything that command leaves out.
  "$root/scripts/build.sh" "$build" -DQL_BUILD_TESTS=ON -DQL_BUILD_BENCH=ON -DQL_BUILD_SFX=ON
  label=""
fi

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/data" "$sandbox/cache" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data
export XDG_CACHE_HOME=$sandbox/cache XDG_RUNTIME_DIR=$sandbox/runtime
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cd "$build"
set +e
ctest --output-on-failure -j"$(nproc)" --timeout 600 "${ctest_filter[@]}" > "$sandbox/ctest.log" 2>&1
status=$?
set -e
cat "$sandbox/ctest.log"
# ctest closes with "NN% tests passed, F tests failed out of T".
summary=$(grep -Eo '[0-9]+ tests? failed out of [0-9]+' "$sandbox/ctest.log" | tail -1 || true)
failed=$(echo "$summary" | grep -Eo '^[0-9]+' || echo 0)
total=$(echo "$summary" | grep -Eo '[0-9]+$' || echo 0)
skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .*\(Skipped\)$' "$sandbox/ctest.log" || true)
echo "${label}$(( total - failed - skipped )) passed, $failed failed, $skipped skipped"
exit $status
