#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a bounded time, seeded with the
# small corpora under fuzz/corpus: the store's text parser and container, and a whole pool
# opened and scored. New inputs go to a scratch folder, never into the repository.
# FUZZ_SECONDS sets the time per harness (default 40; three harnesses).
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"
seconds="${FUZZ_SECONDS:-40}"
build="build/fuzz"

# Unity batches, as the GCC check reads the same sources: the harnesses' libraries are built in
# half the units.
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" >"$build.log" 2>&1 || {
  tail -n 40 "$build.log"
  echo "fuzz: building the harnesses FAILED"
  exit 1
}

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The harnesses run side by side, each in a scratch folder of its own (libFuzzer writes what it
# finds to the artifact prefix): each is one thread, and one after another they left all but one
# core idle for two minutes of every CI run.
declare -A pids
for pair in fuzz_text_parser:text_parser fuzz_container:container fuzz_pool_open:pool_open; do
  harness="${pair%%:*}"
  corpus="${pair##*:}"
  mkdir -p "$scratch/$corpus" "$scratch/$harness.out"
  cp fuzz/corpus/"$corpus"/* "$scratch/$corpus/"
  dict=()
  [ -f "fuzz/corpus/$corpus.dict" ] && dict=(-dict="fuzz/corpus/$corpus.dict")
  echo "fuzz: $harness for ${seconds}s"
  "$build/$harness" "${dict[@]}" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=0 -artifact_prefix="$scratch/$harness.out/" "$scratch/$corpus" \
    >"$scratch/$harness.log" 2>&1 &
  pids[$harness]=$!
done
status=0
for harness in fuzz_text_parser fuzz_container fuzz_pool_open; do
  if ! wait "${pids[$harness]}"; then
    tail -n 60 "$scratch/$harness.log"
    mkdir -p build/fuzz-artifacts
    cp "$scratch/$harness.out"/* build/fuzz-artifacts/ 2>/dev/null || true
    echo "fuzz: $harness FAILED (inputs kept in build/fuzz-artifacts)"
    status=1
  else
    echo "fuzz: $harness $(grep -E "^#[0-9]+.*DONE" "$scratch/$harness.log" | tail -n 1 || true)"
  fi
done
exit $status
