#!/usr/bin/env bash
# Installs the packages, then builds and runs every test three ways:
#   build/       the normal build and the whole ctest suite
#   build-asan/  the whole suite again under AddressSanitizer, LeakSanitizer
#                and UndefinedBehaviorSanitizer, where any report fails a test
#   build-fuzz/  clang with libFuzzer: each fuzz target for a bounded time
# Runs the window tests on an Xvfb of its own, whatever DISPLAY says: the
# keyboard tests need a display whose focus no other window takes. A test
# that skips fails its phase, as a test that never ran checked nothing.
# Every phase runs even after an earlier one failed; the exit status is
# non-zero when anything failed.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT" || exit 1

JOBS="$(nproc)"
FUZZ_SECONDS=30

WORK="$(mktemp -d)"
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

TESTS_PASSED=0
TESTS_FAILED=0
NOT_RUN=()
FAILED_STEPS=()
REPORT=()
CTEST_SUMMARIES=()

banner() { printf '\n==== %s ====\n' "$*"; }

step_failed() {
  echo "FAILED: $1"
  FAILED_STEPS+=("$1")
}

# phase_done NAME START_SECONDS RESULT
phase_done() {
  REPORT+=("$(printf '%-22s %6ss  %s' "$1" "$(( SECONDS - $2 ))" "$3")")
}

# run_ctest NAME BUILD_DIR: runs the suite, adds its counts to the totals.
# ctest counts a skipped test as passed; here it counts as failed.
run_ctest() {
  local name="$1" dir="$2" log="$WORK/ctest-$1.log" rc
  ctest --test-dir "$dir" --output-on-failure -j"$JOBS" --no-tests=error --timeout 600 \
    2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  local summary
  summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
  # "The following tests did not run:" lists them as "  12 - Name (Skipped)".
  local skipped=()
  mapfile -t skipped < <(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \((Skipped|Disabled)\)$/\1/p' "$log")
  if [ -n "$summary" ]; then
    CTEST_SUMMARIES+=("$name: $summary")
    local failed total
    failed="$(sed -E 's/.*passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")"
    total="$(sed -E 's/.*passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")"
    TESTS_PASSED=$(( TESTS_PASSED + total - failed - ${#skipped[@]} ))
    TESTS_FAILED=$(( TESTS_FAILED + failed + ${#skipped[@]} ))
  fi
  local test
  for test in "${skipped[@]}"; do
    NOT_RUN+=("$name: $test")
  done
  if [ "$rc" -ne 0 ] || [ "${#skipped[@]}" -gt 0 ]; then
    # no summary: ctest itself failed (no tests found, discovery broke)
    [ -n "$summary" ] || TESTS_FAILED=$(( TESTS_FAILED + 1 ))
    step_failed "$name"
    return 1
  fi
  return 0
}

# Xvfb picks a free display itself (-displayfd) and writes its number once it
# accepts connections. -noreset: by default the server resets whenever its
# last client leaves, and a test starting during the reset cannot open the
# display (seen as sporadic "cannot start the toolkit" failures).
start_xvfb() {
  local fdfile="$WORK/xvfb-display"
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 1 200); do
    [ -s "$fdfile" ] && break
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  local display
  display="$(tr -dc '0-9' <"$fdfile")"
  if [ -z "$display" ] || ! kill -0 "$XVFB_PID" 2>/dev/null || [ ! -S "/tmp/.X11-unix/X$display" ]; then
    echo "Xvfb did not come up:" >&2
    cat "$WORK/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$display"
  echo "Xvfb running on $DISPLAY (pid $XVFB_PID)"
}

# ---------------------------------------------------------------- packages
banner "packages"
start=$SECONDS
if ! "$ROOT/scripts/install-deps.sh" tests; then
  step_failed "packages"
  echo "cannot go on without the packages" >&2
  exit 1
fi
phase_done "packages" "$start" "ok"

# ---------------------------------------------------------------- display
banner "Xvfb"
if ! start_xvfb; then
  step_failed "Xvfb"
  exit 1
fi
# The GUI tests talk to X only: no accessibility bridge (it wants a D-Bus
# session bus that a test machine does not have), no input-method modules
# loaded from the system (ibus would reach for D-Bus too), no Wayland, and
# no desktop settings read from or written to the user's dconf.
export NO_AT_BRIDGE=1
export GTK_IM_MODULE=gtk-im-context-simple
export GDK_BACKEND=x11
export GSETTINGS_BACKEND=memory

# ---------------------------------------------------------------- normal build
banner "build (RelWithDebInfo) in build/"
start=$SECONDS
if cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORIN_TESTS=ON \
  && cmake --build build -j"$JOBS"; then
  phase_done "build" "$start" "ok"
  banner "tests in build/"
  start=$SECONDS
  if run_ctest "tests" build; then
    phase_done "tests" "$start" "ok"
  else
    phase_done "tests" "$start" "FAILED"
  fi
else
  step_failed "build"
  phase_done "build" "$start" "FAILED"
fi

# ---------------------------------------------------------------- sanitizers
# A sanitizer report ends the process with an error, so ctest counts it as a
# failed test; LeakSanitizer's report at exit does the same. The suppressions
# cover the toolkit's own never-freed allocations, never the tool's.
asan_env=(
  "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1"
  "LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
)
banner "build with -DKALVORIN_SANITIZE=ON in build-asan/"
start=$SECONDS
# the environment is set for the build as well: test discovery runs the
# instrumented test programs
if env "${asan_env[@]}" cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKALVORIN_SANITIZE=ON \
  -DKALVORIN_TESTS=ON \
  && env "${asan_env[@]}" cmake --build build-asan -j"$JOBS"; then
  phase_done "build-asan" "$start" "ok"
  banner "tests under ASan+UBSan in build-asan/"
  start=$SECONDS
  export "${asan_env[@]}"
  if run_ctest "tests-asan" build-asan; then
    phase_done "tests-asan" "$start" "ok"
  else
    phase_done "tests-asan" "$start" "FAILED"
  fi
  unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
else
  step_failed "build-asan"
  phase_done "build-asan" "$start" "FAILED"
fi

# ---------------------------------------------------------------- fuzzing
banner "fuzz build (clang, -DKALVORIN_FUZZ=ON) in build-fuzz/"
start=$SECONDS
if CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORIN_FUZZ=ON \
  && cmake --build build-fuzz -j"$JOBS"; then
  phase_done "build-fuzz" "$start" "ok"
  start=$SECONDS
  fuzz_result="ok"
  shopt -s nullglob
  targets=(build-fuzz/fuzz/fuzz_*)
  shopt -u nullglob
  if [ "${#targets[@]}" -eq 0 ]; then
    step_failed "fuzz: no fuzz targets were built"
    fuzz_result="FAILED"
  fi
  for exe in "${targets[@]}"; do
    [ -x "$exe" ] || continue
    name="$(basename "$exe")"
    banner "fuzz $name for ${FUZZ_SECONDS}s"
    # libFuzzer adds what it finds to its first corpus folder: give it a copy
    corpus="$WORK/corpus/$name"
    mkdir -p "$corpus"
    for seed in "tests/fuzz/corpus/$name" "tests/fuzz/corpus/${name#fuzz_}"; do
      if [ -d "$seed" ]; then
        cp -r "$seed/." "$corpus/"
        echo "seed corpus: $seed ($(find "$seed" -type f | wc -l) files)"
      fi
    done
    artifacts="$ROOT/build-fuzz/artifacts/$name"
    mkdir -p "$artifacts"
    log="$WORK/$name.log"
    "$exe" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
    rc=$?
    if [ "$rc" -eq 0 ]; then
      grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units|stat::new_units_added)' "$log"
      echo "$name: passed"
      TESTS_PASSED=$(( TESTS_PASSED + 1 ))
    else
      tail -n 80 "$log"
      echo "$name: exit status $rc; inputs that broke it are in $artifacts:"
      ls -l "$artifacts"
      TESTS_FAILED=$(( TESTS_FAILED + 1 ))
      step_failed "fuzz $name"
      fuzz_result="FAILED"
    fi
  done
  phase_done "fuzz runs" "$start" "$fuzz_result"
else
  step_failed "build-fuzz"
  phase_done "build-fuzz" "$start" "FAILED"
fi

# ---------------------------------------------------------------- summary
banner "summary"
printf '%s\n' "${REPORT[@]}"
for line in "${CTEST_SUMMARIES[@]}"; do
  echo "$line"
done
# a step that failed without failing a counted test (a build) counts once
other_failures=0
for s in "${FAILED_STEPS[@]}"; do
  case "$s" in
    tests|tests-asan|"fuzz fuzz_"*) ;;
    *) other_failures=$(( other_failures + 1 )) ;;
  esac
done
if [ "${#NOT_RUN[@]}" -gt 0 ]; then
  echo "skipped tests, counted as failed:"
  printf '  %s\n' "${NOT_RUN[@]}"
fi
if [ "${#FAILED_STEPS[@]}" -gt 0 ]; then
  echo "failed steps:"
  printf '  %s\n' "${FAILED_STEPS[@]}"
fi
echo "total: $TESTS_PASSED passed, $(( TESTS_FAILED + other_failures )) failed"
[ "${#FAILED_STEPS[@]}" -eq 0 ]
