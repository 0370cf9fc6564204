#!/usr/bin/env bash
# Set-up entry point: `./build.sh run` installs, builds and starts Tovalith;
# `./build.sh test` installs, builds and runs every test.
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
cd "$build"
exec ctest --output-on-failure -j "$(nproc)" --timeout 600
