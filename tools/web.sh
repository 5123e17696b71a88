#!/usr/bin/env bash
# The page: the core compiled to WebAssembly with Debian's Emscripten.
#   build        build/web: qel.js and qel.wasm, and web/page/ as it is
#   serve [PORT] serves build/web on 127.0.0.1 (8000)
#   test         the web tests under node: the core's unit tests in
#                WebAssembly, then the API's against the console program in
#                build/linux (QEL_LINUX_DIR), which must be built first;
#                then the page in headless chromium (tests/web/page_test.sh),
#                from build/web built anew
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QEL_BUILD_DIR:-$root/build}
wasm=$build/wasm
site=$build/web
# Debian installs the optimiser's acorn there, where a Node.js not built
# by Debian does not look.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The page's module, or with "all" the tests' too.
compile() {
  emcmake cmake -S "$root" -B "$wasm" -G Ninja -DQEL_TESTS=ON >/dev/null
  cmake --build "$wasm" --target "$1"
}

# build/web: the module and the page.
site() {
  rm -rf "$site"
  mkdir -p "$site"
  cp "$wasm/web/qel.js" "$wasm/web/qel.wasm" "$site/"
  cp -R "$root/web/page/." "$site/"
}

case ${1:-} in
  build)
    compile qel
    site
    ;;
  serve)
    exec python3 -m http.server "${2:-8000}" --bind 127.0.0.1 --directory "$site"
    ;;
  test)
    compile all
    linux=${QEL_LINUX_DIR:-$build/linux}
    # The core's unit tests, then the API's against the console program.
    node "$wasm/tests/web/qel_core_tests.cjs"
    QEL_WASM_DIR=$wasm QEL_LINUX_DIR=$linux node --test "$root/tests/web/"
    site
    "$root/tests/web/page_test.sh" "$linux"
    ;;
  *)
    echo "usage: $0 build | serve [PORT] | test" >&2
    exit 2
    ;;
esac
