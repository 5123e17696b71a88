#!/bin/bash
# Runs the Windows program under wine along one way out that plays nothing, and
# checks its exit status (the same as the Linux program's: 0 for --help and
# --version, 1 for a run that cannot be finished, 2 for a wrong command line)
# and every byte it prints: the banner line for its mode on standard output,
# then exactly the one Shift-JIS message of that way out on standard error,
# every line ended by CR LF.
#
# Usage: wine_ways_out.sh PREFIX EXE MODE CASE [NAME]
#   PREFIX  a wine prefix made by qel_wine_start (wine_env.sh)
#   EXE     the Windows program
#   MODE    the display name that its file name must select: SAVE, BSAVE, CSAVE
#   CASE    one of the cases in the table below
#   NAME    when given, a copy of EXE stored under this relative name (folders
#           allowed) is run instead, to test the mode taken from the file name
set -u
prefix=$1 exe=$2 mode=$3 case=$4 name=${5:-}
here=$(dirname "$(realpath "$0")")
source "$here/wine_env.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-wine-case.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run" "$work/folder"
chmod 700 "$work/run"
: > "$work/present.bin"
printf '10 PRINT"HI"\r\n' > "$work/text.CAS"

# No sound server can be reached from here: the device must fail to open.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run PULSE_SERVER=unix:$work/no-server
unset ALSA_CONFIG_PATH PULSE_COOKIE
qel_wine_use "$prefix"
# The texts in Japanese, as the program always spoke, whatever the caller's
# locale; a case may name another.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

if [[ -n $name ]]; then
  mkdir -p "$(dirname "$work/$name")"
  cp "$exe" "$work/$name"
  exe=$work/$name
fi

# The catalogue texts (UTF-8 here; Shift-JIS, code page 932, on the wire).
usage_text='使用法:%s [オプション] <ファイル名> [転送速度 [音量]]\r\n転送速度:1...1200baud 2...2400baud 150...9600 (1200)  音量:0 ... 30 (10)\r\nオプションなどの説明は --help で表示します\r\n'
bad_volume_text='音量の指定が異常です\r\n'
bad_rate_text='転送速度の指定が異常です\r\n'
file_open_text='指定のファイルを開けません。[%s]\r\n(%d):\r\n'
device_open_prefix='サウンドデバイスを開けません.'
# The help, held once for this script and the program's own test with a line
# feed ending each line and %s for the command's name: made a format here,
# each line ended by CR LF as the Windows program prints it.
help_text=$(< "$here/../support/help_japanese.txt")
help_text=${help_text//$'\n'/\\r\\n}\\r\\n
unknown_option_text='不明なオプションです。[%s]\r\n'
missing_value_text='オプションの値がありません。[%s]\r\n'
bad_option_value_text='オプションの指定が異常です。[%s %s]\r\n'
version_text='QEL%s バージョン %s\r\n'
no_devices_text='サウンドデバイスが見つかりません\r\n'
wav_is_input_text='出力先が入力ファイルと同じです。[%s]\r\n'
# The same in English (plain ASCII).
english_banner='QEL%s: plays a file to an MSX as its cassette tape signal\r\n'
english_usage_text='Usage: %s [OPTIONS] FILE [RATE [VOLUME]]\r\nRATE: 1 (1200 baud), 2 (2400 baud) or 150...9600 (1200)  VOLUME: 0...30 (10)\r\nTry --help for the options and more\r\n'
english_file_open_text='Cannot open the file [%s]\r\n(%d):\r\n'
# The usage names the command of the mode: qelcsave for CSAVE.
command=qel${mode,,}
not_cas_text='ファイル名は.casですが、CASイメージではありません(先頭にブロックの印がありません)\r\n'

missing_dir_path=$(qel_wine_path "$work/no-such-folder/missing.bin")
folder_path=$(qel_wine_path "$work/folder")

# Each case: the arguments, its exit status, and after the banner the
# expected text (printf format and its arguments), or a device message whose
# error text is wine's; the banner in Japanese unless told.
device_case=0 version_case=0 on_stderr=0 help_case=0 banner_format=

case $case in
  usage)        status_expected=2 args=();                         expect=("$usage_text" "$command") ;;
  # Settings are checked before the file is looked at, so the file is missing.
  bad-volume)   status_expected=2 args=(missing.bin 1200 31);      expect=("$bad_volume_text") ;;
  # Both wrong: only the volume is reported.
  bad-both)     status_expected=2 args=(missing.bin 0 -1);         expect=("$bad_volume_text") ;;
  bad-rate)     status_expected=2 args=(missing.bin 9601);         expect=("$bad_rate_text") ;;
  # Plain decimal numbers only: 256 is no volume 0, 2abc no rate 2.
  wrapped-volume) status_expected=2 args=(missing.bin 1 256);      expect=("$bad_volume_text") ;;
  rate-word)    status_expected=2 args=(missing.bin 2abc);         expect=("$bad_rate_text") ;;
  # Windows' codes: 2 no such file, 3 no such folder, 5 access denied.
  missing-file) status_expected=1 args=(missing.bin);              expect=("$file_open_text" missing.bin 2) ;;
  missing-dir)  status_expected=1 args=("$missing_dir_path");      expect=("$file_open_text" "$missing_dir_path" 3) ;;
  directory)    status_expected=1 args=("$folder_path");           expect=("$file_open_text" "$folder_path" 5) ;;
  # An empty path is a path like any other; Windows finds no such folder.
  empty-path)   status_expected=1 args=("");                       expect=("$file_open_text" "" 3) ;;
  no-device)    status_expected=1 args=(present.bin);              device_case=1 ;;
  # Options before the file: help, faults, "--", and the words after FILE.
  help)         status_expected=0 args=(--help);                   expect=("$help_text" "$command"); help_case=1 ;;
  short-help)   status_expected=0 args=(-h);                       expect=("$help_text" "$command"); help_case=1 ;;
  unknown-option) status_expected=2 args=(--bogus missing.bin);    expect=("$unknown_option_text$usage_text" --bogus "$command") ;;
  missing-value) status_expected=2 args=(--invert -o);             expect=("$missing_value_text$usage_text" -o "$command") ;;
  bad-value)    status_expected=2 args=(--sample-rate 22050 missing.bin); expect=("$bad_option_value_text" --sample-rate 22050) ;;
  flag-value)   status_expected=2 args=(--invert=1 missing.bin);   expect=("$bad_option_value_text" --invert 1) ;;
  dash-file)    status_expected=1 args=(-- -x);                    expect=("$file_open_text" -x 2) ;;
  options-then-words) status_expected=2 args=(--invert --pause 1 missing.bin 9601); expect=("$bad_rate_text") ;;
  # One line alone, no banner; QEL_VERSION (from the test) is project()'s.
  version)      status_expected=0 args=(--version);                version_case=1 ;;
  short-version) status_expected=0 args=(-V);                      version_case=1 ;;
  # The language: a locale variable when one is set, the first of LANGUAGE,
  # LC_ALL, LC_MESSAGES and LANG; otherwise the console's code page or the
  # user's interface language, which wine takes from its own locale (none
  # set: English).
  english)      status_expected=1 args=(missing.bin);              expect=("$english_file_open_text" missing.bin 2)
                banner_format=$english_banner; export LANG=en_US.UTF-8 ;;
  language-list) status_expected=2 args=();                        expect=("$english_usage_text" "$command")
                banner_format=$english_banner; export LANGUAGE=en_GB:ja LC_ALL=ja_JP.UTF-8 ;;
  no-locale)    status_expected=2 args=();                         expect=("$english_usage_text" "$command")
                banner_format=$english_banner; unset LANG ;;
  # A WAV file on standard output: the texts on standard error, in binary mode.
  # With no sound server wine has no wave-out device: none to list, and a
  # device number none answers to.
  no-devices)   status_expected=1 args=(--list-devices);           expect=("$no_devices_text") ;;
  unknown-device) status_expected=1 args=(--device 99 present.bin); device_case=1 ;;
  wav-stdout)   status_expected=1 args=(-o - missing.bin);         expect=("$file_open_text" missing.bin 2); on_stderr=1 ;;
  # The input named again, as Windows' names are, in another case.
  wav-is-input) status_expected=1 args=(-o PRESENT.BIN present.bin); expect=("$wav_is_input_text" PRESENT.BIN) ;;
  # Named as a CAS image, in capitals, holding a text: not played raw.
  not-an-image) status_expected=1 args=(text.CAS);                 expect=("$not_cas_text") ;;
  *) echo "unknown case: $case" >&2; exit 2 ;;
esac

cd "$work" || exit 2
qel_wine_run "$exe" "${args[@]}" > out.bin 2> err.txt
status=$?
# Every run of the program prints before it ends; status 1 with nothing on
# either stream is wine failing to start it (seen once in three CI runs side
# by side on a busy machine, in 40 ms): once more, said so.
if [[ $status -eq 1 && ! -s out.bin && ! -s err.txt ]]; then
  echo "wine started nothing (status 1, no output): once more"
  qel_wine_run "$exe" "${args[@]}" > out.bin 2> err.txt
  status=$?
fi

failed=0
fail() { echo "FAIL: $*"; failed=1; }
show() { echo "--- $1:"; od -c "$2" | head -40; }

[[ $status -eq $status_expected ]] || fail "exit status $status, not $status_expected"
[[ -s present.bin ]] && fail "present.bin was written"

if [[ $version_case -eq 1 ]]; then
  # shellcheck disable=SC2059 # the catalogue text is the format
  printf "$version_text" "$mode" "${QEL_VERSION:?}" | iconv -f UTF-8 -t CP932 > expected.bin
  cmp -s out.bin expected.bin || { fail "version bytes differ"; show expected expected.bin; show printed out.bin; }
  [[ -s err.txt ]] && { fail "wrote to standard error"; show stderr err.txt; }
  [[ $failed -eq 0 ]] || exit 1
  echo "ok: $case ($mode)"
  exit 0
fi

# Where the texts go: the banner on standard output, and the help after it;
# every fault on standard error; both on standard error while standard
# output carries the WAV file. Wine's sound driver, finding no device, has
# ALSA's library write its own lines to standard error first: not the
# program's.
grep -av '^ALSA lib ' err.txt > program-err.txt
if [[ $on_stderr -eq 1 ]]; then
  [[ -s out.bin ]] && fail "printed on standard output"
  head -n 1 program-err.txt > banner.bin
  tail -n +2 program-err.txt > rest.bin
elif [[ $help_case -eq 1 ]]; then
  [[ -s err.txt ]] && fail "wrote to standard error"
  head -n 1 out.bin > banner.bin
  tail -n +2 out.bin > rest.bin
else
  cp out.bin banner.bin
  cp program-err.txt rest.bin
fi

# The banner: QEL and the mode's name, free text without a line break, CR LF.
if [[ -n $banner_format ]]; then
  # shellcheck disable=SC2059 # the catalogue text is the format
  printf "$banner_format" "$mode" > expected.bin
  cmp -s banner.bin expected.bin || fail "banner bytes differ"
fi
banner_start="QEL$mode"
[[ $(head -c ${#banner_start} banner.bin) == "$banner_start" ]] ||
  fail "banner does not begin with $banner_start"
[[ $(tail -c 2 banner.bin | od -An -tx1 | tr -d ' ') == 0d0a ]] ||
  fail "banner does not end in CR LF"
[[ $(tr -cd '\r' < banner.bin | wc -c) -eq 1 && $(tr -cd '\n' < banner.bin | wc -c) -eq 1 ]] ||
  fail "banner is more than one line"

if [[ $device_case -eq 1 ]]; then
  # The error text is wine's own; it must be one non-empty line.
  printf '%s' "$device_open_prefix" | iconv -f UTF-8 -t CP932 > expected.bin
  [[ $(head -c "$(wc -c < expected.bin)" rest.bin | od -An -tx1) == $(od -An -tx1 expected.bin) ]] ||
    fail "device message does not begin as expected"
  [[ $(tr -cd '\n' < rest.bin | wc -c) -eq 1 && $(tr -cd '\r' < rest.bin | wc -c) -eq 1 &&
     $(tail -c 2 rest.bin | od -An -tx1 | tr -d ' ') == 0d0a ]] ||
    fail "device message is not one line ending in CR LF"
  [[ $(wc -c < rest.bin) -gt $(($(wc -c < expected.bin) + 2)) ]] || fail "device error text is empty"
else
  # shellcheck disable=SC2059 # the catalogue text is the format
  printf "${expect[0]}" "${expect[@]:1}" | iconv -f UTF-8 -t CP932 > expected.bin || exit 2
  cmp -s rest.bin expected.bin || { fail "message bytes differ"; show expected expected.bin; }
fi

if [[ $failed -ne 0 ]]; then
  show stdout out.bin
  show stderr err.txt
  exit 1
fi
echo "ok: $case ($mode)"
