#!/usr/bin/env bash
# The page in headless chromium, served by tools/web.sh serve on a free
# port, playing through a private PulseAudio server whose sink the cases
# record (tests/web/page_cases.py): everything in a folder of its own, with
# its own HOME and XDG folders, removed at the end.
#   page_test.sh BIN_DIR [CASE...]   (BIN_DIR: the Linux build's programs)
set -uo pipefail
bin=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/e2e/sound_env.sh"
source "$here/web_env.sh"
work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && qel_end_pids "$server"
  qel_servers_stop
  rm -rf "$work"
}
trap cleanup EXIT

qel_web_sound_start "$work/sound" || exit 1
port=$(qel_free_port)
"$root/tools/web.sh" serve "$port" >"$work/serve.log" 2>&1 &
server=$!
qel_wait_for "the page's server answers" "$server" \
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" ||
  { cat "$work/serve.log" >&2; exit 1; }
mkdir -p "$work/cases"
PYTHONDONTWRITEBYTECODE=1 QEL_SOUND_SINK=$qel_web_sink /usr/bin/python3 "$here/page_cases.py" "http://127.0.0.1:$port/index.html" \
  "$work/cases" "$bin" "$@"
