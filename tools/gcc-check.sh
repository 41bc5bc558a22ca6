#!/usr/bin/env bash
# Puts every source of the program and the benchmarks through GCC's front end with the project's
# warnings as errors: they are what the README's run and bench commands build with the system's
# compiler, GCC, so a source GCC refuses would fail them, and here it fails CI as clang's errors
# do, at a fraction of the cost of a second full build: sources go through in unity batches,
# nothing is generated, linked or run. The tests are built by clang in the test command, and the
# engine areas and their tests are also compiled by GCC for real, optimised, and run, in the
# Release test build of tools/dev.sh. Parsing every other test with GCC as well cost three
# quarters of this check, which on a two-core machine is minutes of CI, for code no GCC build
# of the README's compiles.
#   tools/gcc-check.sh [build dir]     configure and run the check (default build/gcc-check)
# CMake calls the script back as the build's launchers:
#   tools/gcc-check.sh --compile <compiler command...>
#   tools/gcc-check.sh --link <linker command...>
set -euo pipefail

output_of() {
  local previous=""
  for arg in "$@"; do
    if [ "$previous" = "-o" ]; then
      echo "$arg"
      return
    fi
    previous="$arg"
  done
}

case "${1:-}" in
  --compile)
    shift
    out="$(output_of "$@")"
    # A target whose classes need no moc gets a generated file that holds no code.
    source="${*: -1}"
    if [[ "$source" == */mocs_compilation.cpp ]] && ! grep -q '^#include' "$source"; then
      : >"$out"
      exit 0
    fi
    "$@" -fsyntax-only
    : >"$out"
    exit 0
    ;;
  --link)
    shift
    : >"$(output_of "$@")"
    exit 0
    ;;
esac

self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-build/gcc-check}"

# Unity batches put several sources into one translation unit, which is what makes the check
# cheap. Two consequences: a name may be defined only once across a folder's anonymous
# namespaces (give shared helpers one home), and GCC's -Wsubobject-linkage, which fires when a
# class from an included file derives from one in an anonymous namespace (every test fixture
# here), is off, as it is for a source compiled on its own.
# Precompiled headers are off: for a pass that only parses, GCC reads the headers faster than it
# loads their image (over 200 MB for the tests' set), and each batch must then include what it
# uses.
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS=-Wno-subobject-linkage \
  -DKESTROVA_TESTS=OFF -DKESTROVA_SHARED_LIBS=ON -DKESTROVA_MOLD=OFF \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
  "-DCMAKE_CXX_COMPILER_LAUNCHER=$self;--compile" "-DCMAKE_CXX_LINKER_LAUNCHER=$self;--link" >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)"
