#!/usr/bin/env bash
# Kestrova developer entry point.
#   tools/dev.sh run    install packages, build and start the program
#   tools/dev.sh test   install packages, build with sanitizers and run every test, then the
#                       tests of work on worker threads again under ThreadSanitizer, the engine,
#                       store and model tests again built optimised, then the fuzzers; beside
#                       them GCC checks every source of the program and the benchmarks, and
#                       every source is parsed on its own
#   tools/dev.sh bench  install packages, build optimised and run the benchmarks
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"

packages=(
  build-essential cmake ninja-build clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qtkeychain-qt6-dev
  # Qt's platform interface: tests queue window-system events through it as the platform does.
  qt6-base-private-dev
  # The desktop's session protocol: the program reads its save request, and a test runs a manager.
  libice-dev libsm-dev
  # HTTPS is verified against ca-certificates, which libcurl only recommends.
  libcurl4-openssl-dev libssl-dev ca-certificates mold
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth python3 python3-pyftpdlib python3-aiosmtpd python3-openssl
  # A real window manager, and input typed through the X server, for the tests of what stands
  # over what on the screen.
  openbox xdotool
  chromium fonts-dejavu-core curl openssl poppler-utils php-cli
  dbus-daemon libglib2.0-bin gnome-keyring libsecret-1-0 libsecret-tools
)

# Only what is missing is installed; on a ready machine no apt-get runs at all. Every name above is
# a real package (not a virtual one, which dpkg never reports as installed).
setup() {
  local missing=()
  for p in "${packages[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
  done
  if ((${#missing[@]})); then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

jobs() { nproc 2>/dev/null || echo 2; }

configure() { # dir type [cmake args...]
  local dir="$1" type="$2"
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

configure_build() { # dir type [cmake args...]
  configure "$@"
  cmake --build "$1" -j "$(jobs)"
}

case "${1:-}" in
  run)
    setup
    configure_build build/release Release -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF
    shift
    exec build/release/bin/kestrova "$@"
    ;;
  test)
    setup
    # Built for speed on small machines: clang (it compiles the instrumented code in about half
    # GCC's time; GCC checks every source of the program and the benchmarks beside the tests and
    # builds the Release tests below, so both compilers see every source the README's commands
    # build),
    # the libraries shared (85 small links instead of 85 copies of everything), precompiled
    # headers, mold, and line tables only as debug information (enough for the sanitizers'
    # stack traces).
    # A folder configured earlier with another compiler starts afresh (CMake would otherwise
    # drop the options below while it switches).
    for dir in build/test build/tsan; do
      if [ -f $dir/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' $dir/CMakeCache.txt; then
        rm -rf $dir/CMakeCache.txt $dir/CMakeFiles
      fi
    done
    # GCC checks the program and the benchmarks too (tools/gcc-check.sh). It runs beside the build
    # and the tests at the lowest priority, on the time they leave the processor idle (the
    # build's configuring and last links, the tests' waits on servers and windows), and its
    # outcome is taken at the end. Its own session (so that it can be stopped whole) is a
    # scheduling group of its own where the kernel groups by session, and a nice value counts
    # only inside its group: the group itself is lowered too, or the check takes half of a small
    # machine from the tests and the optimised build.
    mkdir -p build
    setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 bash tools/gcc-check.sh build/gcc-check' \
      >build/gcc-check.log 2>&1 &
    gcc_check=$!
    trap 'kill -- -"$gcc_check" 2>/dev/null || true' EXIT
    # In unity batches, as every other build here: on two cores the sources compiled one by one
    # took a third longer (21 minutes against 16), and the batches are those GCC reads, so a name
    # two sources of a folder both define fails in both.
    configure_build build/test Debug -DCMAKE_CXX_COMPILER=clang++ -DKESTROVA_SANITIZE=ON \
      -DKESTROVA_SHARED_LIBS=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
      -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
    # Every source compiles on its own as well (a build one source at a time, CMake's default, must
    # not fail where a unity batch lent a source another's include): each is parsed alone with its
    # batch's command and precompiled header, beside the tests and as idle as the GCC check.
    setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 python3 tools/each-source-alone.py build/test' \
      >build/each-source-alone.log 2>&1 &
    alone_check=$!
    trap 'kill -- -"$gcc_check" -"$alone_check" 2>/dev/null || true' EXIT
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=0"
    export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # No test draws with OpenGL (the web views draw with Qt Quick's software renderer): with it,
    # Qt loads the machine's GL driver at the first window, and Mesa's software driver leaks at
    # exit from a library it has already unloaded, where no suppression can name it (seen on
    # some machines, not on others).
    export QT_XCB_GL_INTEGRATION=none QT_QPA_OFFSCREEN_NO_GLX=1 QT_QUICK_BACKEND=software
    # A display for the tests that need a real window; the rest use the offscreen platform. The
    # programs that put real windows up start an X server each (tests/common/on_own_display.sh):
    # taking turns on this one, their waits for windows and servers, one after another, were the
    # longest chain of the run, and kept the processors idle while the other tests had ended.
    # Two test programs to a core: about half of a program's time goes waiting on its servers,
    # child processes and windows, and with one to a core the processor stood half idle.
    xvfb-run -a -s "-screen 0 1600x1200x24" \
      ctest --test-dir build/test --output-on-failure -j "$(($(jobs) * 2))" --timeout 900
    # Work on worker threads is checked by ThreadSanitizer, which cannot share a build with the
    # address checker: the tests labelled "threads" are built again with it, alone with what they
    # link, in unity batches, and fail on any report. Why the libraries not built with it are
    # ignored: tests/tsan.supp.
    configure build/tsan Debug -DCMAKE_CXX_COMPILER=clang++ -DKESTROVA_THREAD_SANITIZE=ON -DKESTROVA_BENCH=OFF \
      -DKESTROVA_SHARED_LIBS=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only"
    cmake --build build/tsan -j "$(jobs)" --target kestrova_thread_tests
    TSAN_OPTIONS="ignore_noninstrumented_modules=1:suppressions=$top/tests/tsan.supp" \
      xvfb-run -a -s "-screen 0 1600x1200x24" \
      ctest --test-dir build/tsan -L threads --output-on-failure -j "$(($(jobs) * 2))" --timeout 900
    # The engines' fast paths (outcome vectors, __restrict loops) run only when optimised, as
    # in real use: their tests run again in a Release build, without the sanitizers.
    # Only the core folders those tests link are compiled again (statically linked, so a missing
    # folder fails the link rather than a test), in unity batches as the GCC check reads them.
    # GCC's -Wsubobject-linkage is off here for the reason tools/gcc-check.sh gives.
    configure build/release-test Release -DKESTROVA_BENCH=OFF \
      -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DCMAKE_CXX_FLAGS=-Wno-subobject-linkage \
      -DKESTROVA_CORE_AREAS="base;store;model;document;entries;bracket;net;sample;secrets;standings;mainwindow;app"
    cmake --build build/release-test -j "$(jobs)" --target kestrova_optimised_tests
    ctest --test-dir build/release-test -L optimised --output-on-failure -j "$(jobs)" --timeout 900
    if [ -x tools/fuzz.sh ]; then tools/fuzz.sh; fi
    if ! wait "$alone_check"; then
      grep -m 20 -A 8 -e '--- ' build/each-source-alone.log || tail -n 40 build/each-source-alone.log
      echo "A source FAILED to compile on its own (whole log: build/each-source-alone.log)"
      exit 1
    fi
    tail -n 1 build/each-source-alone.log
    if ! wait "$gcc_check"; then
      grep -m 20 -B 2 -A 6 -E 'error|FAILED' build/gcc-check.log || tail -n 40 build/gcc-check.log
      echo "GCC check FAILED (whole log: build/gcc-check.log)"
      exit 1
    fi
    trap - EXIT
    echo "GCC check passed"
    ;;
  bench)
    setup
    configure_build build/bench Release -DKESTROVA_TESTS=OFF
    shift
    for b in build/bench/bench/*/bench_*; do
      [ -x "$b" ] && "$b" "$@"
    done
    ;;
  *)
    echo "usage: tools/dev.sh run|test|bench" >&2
    exit 2
    ;;
esac
