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
qel_page_start || exit 1
mkdir -p "$work/cases"
PYTHONDONTWRITEBYTECODE=1 QEL_SOUND_SINK=$qel_web_sink /usr/bin/python3 "$here/page_cases.py" "$page_url" \
  "$work/cases" "$bin" "$@"
