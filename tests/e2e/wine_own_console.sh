#!/bin/bash
# Runs the Windows program under wine on a terminal (a tmux pane of the
# test's own), where wine makes it the only process of a console made over
# that terminal, along two ways out that play nothing: a missing file and no
# file at all. That terminal stays when the program ends, so the program
# must not take the console for its own: each run ends at once with its
# status and the banner and its message alone, no "press any key".
#
# Usage: wine_own_console.sh PREFIX WINDOWS_EXE
set -u
prefix=$(realpath "$1") windows_exe=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/wine_env.sh"
source "$here/terminal_env.sh"

# Wine's start included; a run that waited for a key would never end.
wait_limit_s=30
columns=100
rows=8

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-wine-own-console.XXXXXX")
cleanup() {
  qel_term_stop
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The catalogue texts (UTF-8 here; Shift-JIS, code page 932, on the wire).
banner_text='QEL%s ファイルをMSXのカセット信号として再生します\r\n'
file_open_text='指定のファイルを開けません。[%s]\r\n(%d):\r\n'
usage_text='使用法:%s [オプション] <ファイル名> [転送速度 [音量]]\r\n転送速度:1...1200baud 2...2400baud 150...9600 (1200)  音量:0 ... 30 (10)\r\nオプションなどの説明は --help で表示します\r\n'
# The texts are the Japanese ones whatever the caller's locale.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

qel_wine_use "$prefix"
# Each run: its label, its status, the expected text after the banner (a
# printf format and its arguments), then the program's words after "--".
run_case() {
  local label=$1 expected_status=$2 format=$3
  shift 3
  local arguments=()
  while [[ $1 != -- ]]; do arguments+=("$1"); shift; done
  shift
  rm -f "$work/status.txt" "$work/out.bin" "$work/err.bin"
  {
    echo "cd '$work' || exit"
    printf '%q ' wine "$windows_exe" "$@"
    echo "> out.bin 2> err.bin"
    echo 'echo $? > status.txt'
    echo "exec sleep 600"
  } > "$work/pane.sh"
  qel_term_start "$work" $columns $rows "$work/pane.sh" || { fail "$label: no terminal"; return; }
  local tries
  for (( tries = wait_limit_s * 10; tries > 0; --tries )); do
    [[ -s $work/status.txt ]] && break
    sleep 0.1
  done
  qel_term_stop
  local status
  status=$(cat "$work/status.txt" 2>/dev/null)
  [[ -n $status ]] || { fail "$label: did not end within $wait_limit_s s"; return; }
  [[ $status == "$expected_status" ]] || fail "$label: exit status $status, not $expected_status"
  # shellcheck disable=SC2059 # the catalogue texts are the formats
  printf "$banner_text" CSAVE | iconv -f UTF-8 -t CP932 > "$work/expected.bin"
  cmp -s "$work/out.bin" "$work/expected.bin" ||
    { fail "$label: printed more or other than the banner"; od -c "$work/out.bin" | tail -5; }
  # shellcheck disable=SC2059
  printf "$format" "${arguments[@]}" | iconv -f UTF-8 -t CP932 > "$work/expected.bin"
  # wine's sound library reports its missing devices on standard error too.
  grep -av '^ALSA lib ' "$work/err.bin" | cmp -s - "$work/expected.bin" ||
    { fail "$label: the message on standard error is not its own"; od -c "$work/err.bin" | tail -5; }
}

run_case "missing file" 1 "$file_open_text" missing.bin 2 -- missing.bin
run_case "no file" 2 "$usage_text" qelcsave --
(( failed == 0 )) || exit 1
echo "ok: both runs ended at once, without a wait"
