#!/usr/bin/env bash
# The page: the core compiled to WebAssembly with Debian's Emscripten.
#   build        build/web: qel.js and qel.wasm, and web/page/ as it is
#   serve [PORT] serves build/web on 127.0.0.1 (8000)
#   test         the web tests under node, then the page in headless
#                chromium (tests/web/page_test.sh), against the console
#                program in build/linux (QEL_LINUX_DIR), which must be built
#                first; build/web is built anew for them
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QEL_BUILD_DIR:-$root/build}
wasm=$build/wasm
site=$build/web
# Debian installs the optimiser's acorn there, where a Node.js not built
# by Debian does not look.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

compile() {
  emcmake cmake -S "$root" -B "$wasm" -G Ninja -DQEL_TESTS=ON >/dev/null
  cmake --build "$wasm"
}

site() {
  compile
  rm -rf "$site"
  mkdir -p "$site"
  cp "$wasm/web/qel.js" "$wasm/web/qel.wasm" "$site/"
  cp -R "$root/web/page/." "$site/"
}

case ${1:-} in
  build)
    site
    ;;
  serve)
    exec python3 -m http.server "${2:-8000}" --bind 127.0.0.1 --directory "$site"
    ;;
  test)
    site
    linux=${QEL_LINUX_DIR:-$build/linux}
    QEL_WASM_DIR=$wasm QEL_LINUX_DIR=$linux node --test "$root/tests/web/"
    "$root/tests/web/page_test.sh" "$linux"
    ;;
  *)
    echo "usage: $0 build | serve [PORT] | test" >&2
    exit 2
    ;;
esac
