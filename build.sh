#!/usr/bin/env bash
# Set-up entry point: `./build.sh run` installs, builds and starts Tovalith;
# `./build.sh test` installs, builds and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${TOVALITH_BUILD_DIR:-$here/build}"

"$here/scripts/install-deps.sh"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

case "${1:-run}" in
  run)
    exec "$build/Tovalith.app/Contents/MacOS/Tovalith" "${@:2}"
    ;;
  test)
    cd "$build"
    exec ctest --output-on-failure -j "$(nproc)" --timeout 600
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 64
    ;;
esac
