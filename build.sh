#!/usr/bin/env bash
# Set-up entry point: `./build.sh run` installs, builds and starts Tovalith;
# `./build.sh test` installs, builds and runs every test, and builds the tree
# with clang too.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${TOVALITH_BUILD_DIR:-$here/build}"
mode="${1:-run}"

case "$mode" in
  run) tests=OFF ;;
  test) tests=ON ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 64
    ;;
esac

"$here/scripts/install-deps.sh" "$mode"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVALITH_BUILD_TESTS="$tests" >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ "$mode" = run ]; then
  exec "$build/Tovalith.app/Contents/MacOS/Tovalith" "${@:2}"
fi
# The whole tree, tests and benchmarks included, must build with clang as
# well, each warning an error; built only, unoptimised to be quick.
CC=clang CXX=clang++ cmake -S "$here" -B "$build/clang" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTOVALITH_BUILD_TESTS=ON >/dev/null
cmake --build "$build/clang" -j "$(nproc)"
cd "$build"
exec ctest --output-on-failure -j "$(nproc)" --timeout 600
