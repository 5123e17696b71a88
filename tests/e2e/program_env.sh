# What the scripts that run the built programs share: settings, the messages
# as the C locale prints them, test files and a render through ALSA's file
# plugin. Source it after setting bin (the programs' folder), work (a scratch
# folder) and, for the checks that decode, tool (the tests' tape_tool).
source "$(dirname "${BASH_SOURCE[0]}")/sound_env.sh"

export LC_ALL=C  # the messages then arrive in UTF-8, in Japanese
unset LANGUAGE   # which would win over LC_ALL in the choice of language

# The first candidate rate, which the file plugin and the null sink accept.
sample_rate=48000
# No run may hang the suite.
run_limit=120

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Fails when a file of the program's output holds a carriage return: on
# Linux every line ends in LF alone.
no_cr() {
  local file
  for file in "$@"; do
    [[ -f $file ]] || continue
    if grep -q $'\r' "$file"; then
      fail "a carriage return in $(basename "$file")"
      od -c "$file" | head -4 >&2
    fi
  done
}

mode_number() { case $1 in SAVE) echo 0 ;; BSAVE) echo 1 ;; CSAVE) echo 2 ;; esac; }
mode_of() { case $1 in qelsave) echo SAVE ;; qelbsave) echo BSAVE ;; qelcsave) echo CSAVE ;; esac; }

# The catalogue in the C locale (UTF-8), each line ended by LF alone; printf
# formats. The banner goes to standard output, every other text here to
# standard error.
banner_text='QEL%s ファイルをMSXのカセット信号として再生します\n'
# %s: the command's name, qelcsave
usage_text='使用法:%s [オプション] <ファイル名> [転送速度 [音量]]\n転送速度:1...1200baud 2...2400baud 150...9600 (1200)  音量:0 ... 30 (10)\nオプションなどの説明は --help で表示します\n'
bad_volume_text='音量の指定が異常です\n'
bad_rate_text='転送速度の指定が異常です\n'
file_open_text='指定のファイルを開けません。[%s]\n(%d):\n'
too_large_text='ファイルが大きすぎてMSXのメモリに入りません\n'
wav_create_failed_text='WAVファイルを作れません。[%s]\n(%d):\n'
wav_write_failed_text='WAVファイルへの書き込みが途中で失敗しました。[%s]\n(%d):\n'
device_open_text='サウンドデバイスを開けません.%s\n'
device_failed_text='サウンドデバイスへの出力が途中で止まりました\n'
# %u:%02u: minutes and seconds into the tape; the file (its number and
# name) and the --start that plays it again.
sound_gap_text='音が途切れたので再生を止めました(%u:%02u付近、ファイル%u [%s])。もう一度再生してください(--start %u でこのファイルから)\n'
not_cas_text='ファイル名は.casですが、CASイメージではありません(先頭にブロックの印がありません)\n'
not_tsx_text='ファイル名は.tsxですが、TSXイメージではありません(先頭がZXTape!ではありません)\n'

# Writes $2 bytes to file $1, every byte value in turn (a stride that is odd,
# so each run of 256 holds all of them); the first byte is 0x00, so no disk
# header is seen in any mode.
make_file() {
  python3 -c 'import sys; n = int(sys.argv[1]); sys.stdout.buffer.write(bytes((i * 37 + i // 256) % 256 for i in range(n)))' \
    "$2" > "$1"
}

# Plays file $2 (run from its folder, by its base name) with program $1 and
# the settings after them into raw file $work/out.raw; the printed bytes go to
# $work/stdout.bin, standard error to $work/stderr.txt.
play_to_file() {
  local program=$1 file=$2
  shift 2
  qel_alsa_file_default "$work" "$work/out.raw"
  rm -f "$work/out.raw"
  (cd "$(dirname "$file")" && timeout "$run_limit" "$bin/$program" "$(basename "$file")" "$@" \
     > "$work/stdout.bin" 2> "$work/stderr.txt")
  local status=$?
  unset ALSA_CONFIG_PATH
  no_cr "$work/stdout.bin" "$work/stderr.txt"
  return $status
}
