#!/bin/bash
# Shows that the built programs hold up under load, when the sound device goes
# away, when the input shrinks while it plays, on bad input and under odd
# program paths.
#
# Usage: robustness_cases.sh CASE BIN_DIR TAPE_TOOL [MORE...]
#   CASE  load         every core busy, played through a PulseAudio null sink
#                      at 1200, 2400, 4800 and 9600 baud at normal priority:
#                      each capture is the file plugin's stream sample for
#                      sample, ALSA reported no underrun (MORE: the
#                      underrun_probe library, preloaded to count them) and
#                      the server saw none before the end; a player stopped
#                      for a moment shows that these checks see an underrun,
#                      and that the player stops with the gap message
#         server-lost  the sound server is killed, or stopped, while a
#                      recording plays: the device-failed message within about
#                      a second, status 1
#         wine-server-lost  the same with a Windows program under wine (MORE:
#                      the wine prefix and the Windows qelcsave.exe)
#         faults       a table of faults in a real-time play through a real
#                      sound server (MORE: pulseaudio; pulseaudio-rewinding,
#                      its sink with the server's defaults; or pipewire):
#                      the player held in the middle of the data, the server stopped
#                      (SIGSTOP) before the start, at the start, in the middle
#                      and in the last 0.2 s, killed in the last 0.2 s: each
#                      run ends soon after with its message, status 1
#         wine-held    the Windows program under wine held in the middle of
#                      the data (MORE: as wine-server-lost): the gap message,
#                      status 1
#         fixed-rate   ALSA's default a plug over a device that takes 96000
#                      (or 22050) Hz only, through the file plugin: played
#                      converted, the device gets the recording
#         truncate     the file is cut short while it plays through the null
#                      sink: the recording is that of the file as it was at
#                      the start, read whole before the first sample
#         bad-words    a table of argument words (and of paths that cannot be
#                      opened), through ALSA's file plugin: the banner and the
#                      one message the word must give, with its status (0
#                      played, 2 a refused word, 1 a path) on stderr, nothing
#                      else there (no sanitizer report)
#         bad-files    files of awkward sizes and contents, every first byte:
#                      the same, and the recording decodes
#         valgrind     a whole run of each program under memcheck: no error,
#                      no leak
#         odd-paths    programs stored under non-ASCII names, behind paths of
#                      thousands of bytes, in folders named like a mode: the
#                      mode and the banner from the file name alone
#   TAPE_TOOL  the tests' tape_tool (decode, expect, find)
set -u
case=$1 bin=$(realpath "$2") tool=$(realpath "$3")
shift 3
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-robust.XXXXXX")
source "$here/program_env.sh"
busy_pids=()
player_pid=
cleanup() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
  [[ -n $player_pid ]] && kill -CONT -- -"$player_pid" 2>/dev/null && kill -- -"$player_pid" 2>/dev/null
  [[ -n ${QEL_CAPTURE_PID:-} ]] && kill "$QEL_CAPTURE_PID" 2>/dev/null
  # Servers a case stopped (SIGSTOP) too: they are woken before they are ended.
  qel_servers_stop
  rm -rf "$work"
}
trap cleanup EXIT

# A sound server that is stopped is found when a buffer is 2.5 s late (a
# PulseAudio sink rendering ahead holds one back up to 2 s); a gap, a killed
# server or a refused call are found at once. This leaves room for a loaded
# machine.
failure_limit_ms=3000
# A stopped server's run ends within 3 s; this much more is allowed for a
# loaded machine.
loaded_margin_ms=1000
# How long a held player stands still: three times ALSA's buffer.
hold_seconds=0.6

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Checks that recording $1 (raw samples at baud rate $3) decodes to the layout
# that mode $2 gives file $4 under tape name $5.
check_layout() {
  "$tool" expect "$(mode_number "$2")" "$4" "$5" "$3" $sample_rate > "$work/expected.txt" || return
  "$tool" decode "$1" $sample_rate "$3" > "$work/decoded.txt" || return
  diff -q "$work/expected.txt" "$work/decoded.txt" > /dev/null ||
    { diff "$work/expected.txt" "$work/decoded.txt" | head -6; return 1; }
}

# Checks what the run printed: standard output ($work/stdout.bin) exactly the
# banner of mode $2, standard error ($work/stderr.txt) exactly the format $3
# with the arguments after it, or nothing (a sanitizer or a library would
# have spoken there). The formats end their lines in LF alone, so a CR the
# program added fails here too. Label first.
check_printed() {
  local label=$1 mode=$2
  shift 2
  # shellcheck disable=SC2059 # the catalogue text is the format
  cmp -s "$work/stdout.bin" <(printf "$banner_text" "$mode") ||
    { fail "$label: printed"; od -c "$work/stdout.bin" | head -8; }
  if (( $# > 0 )); then
    # shellcheck disable=SC2059
    cmp -s "$work/stderr.txt" <(printf "$@") ||
      { fail "$label: the message on standard error"; od -c "$work/stderr.txt" | head -8; }
  elif [[ -s $work/stderr.txt ]]; then
    fail "$label: wrote to standard error"
    head -20 "$work/stderr.txt"
  fi
}

# Turns the Windows program's output files into what the Linux program
# prints (UTF-8, LF), once each line is found to end in CR LF: as many CRs
# as LFs, and every line's last byte a CR.
from_windows() {
  local file
  for file in "$@"; do
    [[ $(tr -cd '\r' < "$file" | wc -c) -eq $(tr -cd '\n' < "$file" | wc -c) ]] &&
      ! grep -aq $'[^\r]$' "$file" ||
      { fail "$(basename "$file"): not CR LF lines"; od -c "$file" | head -8; }
    iconv -f CP932 -t UTF-8 "$file" | tr -d '\r' > "$work/converted.txt" || fail "$(basename "$file"): not Shift-JIS"
    mv "$work/converted.txt" "$file"
  done
}

# Checks that the run printed the banner of mode $2 and the gap message,
# which must place the gap from $3 to $4 seconds into the tape, in its one
# file (a raw file's: file 1, played again by --start 1); label first.
check_gap_printed() {
  local label=$1 mode=$2 low=$3 high=$4 minutes seconds name
  # The name is six characters, spaces among them.
  IFS='|' read -r minutes seconds name < <(sed -n 's/.*(\([0-9]*\):\([0-9][0-9]\)付近、ファイル1 \[\(......\)\]).*/\1|\2|\3/p' "$work/stderr.txt")
  if [[ -z ${minutes:-} ]]; then
    fail "$label: no gap message in file 1"
    od -c "$work/stderr.txt" | head -8
    return
  fi
  check_printed "$label" "$mode" "$sound_gap_text" "$minutes" "$((10#$seconds))" 1 "$name" 1
  local at=$(( minutes * 60 + 10#$seconds ))
  (( at >= low && at <= high )) || fail "$label: the gap at ${at} s into the tape, not ${low} to ${high} s"
}

# One busy process per core, at the same priority as the player.
busy_start() {
  local core
  for core in $(seq "$(nproc)"); do
    (while :; do :; done) &
    busy_pids+=($!)
  done
}
busy_stop() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  busy_pids=()
}

case $case in
  load)
    probe=$(realpath "$1")
    # Under the sanitizers their runtime must be the first library loaded.
    sanitizer_runtime=$(ldd "$bin/qelcsave" | awk '/libasan/ { print $3 }')
    preload="${sanitizer_runtime:+$sanitizer_runtime }$probe"
    # A small file: the recording is about ten seconds long at every rate.
    make_file "$work/small.bin" 64
    rates=(1200 2400 4800 9600)
    for rate in "${rates[@]}"; do
      play_to_file qelcsave "$work/small.bin" "$rate" || fail "file plugin at $rate: status $?"
      check_layout "$work/out.raw" CSAVE "$rate" "$work/small.bin" "small." ||
        fail "file plugin at $rate: not the layout of CSAVE"
      mv "$work/out.raw" "$work/stream-$rate.raw"
    done

    # The server logs each time a stream's queue runs empty ("underrun of");
    # the pulse plugin passes it on to ALSA only when asked to handle
    # underruns, which makes ALSA report every one to the program.
    mkdir -p "$work/home/.config/pulse"
    printf 'log-level = debug\nlog-time = yes\n' > "$work/home/.config/pulse/daemon.conf"
    echo 'pcm.!default { type pulse handle_underrun true }' > "$work/home/.asoundrc"
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    # The null sink mixes ahead of the clock by its latency (20 ms here),
    # with room to spare.
    sink_ahead_ms=100

    # Plays small.bin at rate $1 (the player's pid in player_pid while it runs,
    # with a command $2 run once it has started) and checks the capture
    # against the file plugin's stream; sets exact=1 when it matches, ALSA's
    # underrun reports in underruns, the server's before the end in early.
    play_and_check() {
      local rate=$1 during=${2:-} stream=$work/stream-$1.raw
      local stream_ms=$(( $(wc -c < "$stream") * 1000 / sample_rate ))
      local log_start=$(( $(wc -l < "$work/pulseaudio.log") + 1 ))
      : > "$work/underrun.log"
      qel_sound_capture_start "$work/capture.raw" $(( stream_ms / 1000 + 3 ))
      sleep 0.5
      local started
      started=$(now_ms)
      (cd "$work" && exec timeout "$run_limit" \
         env LD_PRELOAD="$preload" QEL_UNDERRUN_LOG="$work/underrun.log" "$bin/qelcsave" small.bin "$rate" \
         > "$work/stdout.bin" 2> "$work/stderr.txt") &
      player_pid=$!
      [[ -n $during ]] && $during
      wait "$player_pid"
      status=$?
      player_pid=
      elapsed_ms=$(( $(now_ms) - started ))
      qel_sound_capture_wait
      exact=0
      "$tool" find "$work/capture.raw" "$stream" > "$work/find.txt" && exact=1
      underruns=$(wc -l < "$work/underrun.log")
      # The server's seconds since its start on each line; the stream runs
      # empty at its end no sooner than its play time after the server made
      # it, less what the sink takes ahead of playing it.
      early=$(tail -n +"$log_start" "$work/pulseaudio.log" | awk -v play="$stream_ms" -v ahead=$sink_ahead_ms '
        /Created input/ && made == "" { made = substr($2, 1, length($2) - 1) * 1000 }
        /underrun of/ && made != "" { t = substr($2, 1, length($2) - 1) * 1000; if (t < made + play - ahead) n++ }
        END { print n + 0 }')
      echo "$rate baud: $stream_ms ms of recording in $elapsed_ms ms; exact $exact," \
           "ALSA underruns $underruns, server underruns before the end $early"
    }

    busy_start
    for rate in "${rates[@]}"; do
      play_and_check "$rate"
      (( status == 0 )) || fail "$rate baud: exit status $status"
      check_printed "$rate baud" CSAVE
      (( exact == 1 )) || { fail "$rate baud under load: capture differs"; cat "$work/find.txt"; }
      (( underruns == 0 )) || fail "$rate baud under load: ALSA reported $underruns underrun(s)"
      (( early == 0 )) || fail "$rate baud under load: the server ran dry $early time(s)"
    done
    busy_stop

    # The same checks must see a player held still for longer than ALSA's
    # buffer: otherwise their passing above would prove nothing.
    # timeout leads a process group of its own, the player in it.
    hold_player() { sleep 4; kill -STOP -- -"$player_pid"; sleep 0.5; kill -CONT -- -"$player_pid"; }
    play_and_check 9600 hold_player
    (( exact == 0 )) || fail "a held player still gave an exact capture"
    # ALSA's own report: the layer waits for it before its clock's judgement.
    (( underruns > 0 )) || fail "a held player: ALSA reported no underrun"
    (( early > 0 )) || fail "a held player: the server logged no underrun"
    # And the player saw it: the gap message, about 4 s into the tape.
    check_gap_printed "a held player" CSAVE 3 5
    (( status == 1 )) || fail "a held player: exit status $status, not 1"
    ;;
  server-lost)
    make_file "$work/long.bin" 3000
    for signal in KILL TERM; do
      qel_sound_start "$work" || { fail "no sound server"; exit 1; }
      (cd "$work" && exec timeout "$run_limit" "$bin/qelcsave" long.bin \
         > "$work/stdout.bin" 2> "$work/stderr.txt") &
      player_pid=$!
      # Well into the long tone of a recording of over half a minute.
      sleep 3
      lost=$(now_ms)
      kill -"$signal" "$QEL_SOUND_PID"
      wait "$player_pid"
      status=$?
      took=$(( $(now_ms) - lost ))
      player_pid=
      qel_sound_stop
      echo "server ended by SIG$signal: the player ended ${took} ms later, status $status"
      (( status == 1 )) || fail "SIG$signal: exit status $status, not 1"
      (( took <= failure_limit_ms )) || fail "SIG$signal: ended ${took} ms after the server"
      check_printed "SIG$signal" CSAVE "$device_failed_text"
    done
    ;;
  faults)
    server=$1 tape_lag_s=0
    # 3000 bytes at 9600 baud: a recording of about 12.6 s whose data plays
    # from about 9.2 s to its end.
    rate=9600
    make_file "$work/data.bin" 3000
    play_to_file qelcsave "$work/data.bin" $rate || fail "file plugin run: status $?"
    stream_ms=$(( $(wc -c < "$work/out.raw") * 1000 / sample_rate ))
    last_moment=$(( stream_ms - 150 ))
    case $server in
      pulseaudio)
        server_start() { qel_sound_start "$work"; }
        server_pids() { echo "$QEL_SOUND_PID"; }
        server_stop() { qel_sound_stop; } ;;
      # A sink as on hardware: the server's own format and rate, rewinds.
      # It renders ahead: it takes the first part of the tape at once and
      # asks for the rest up to 2 s later, so the tape runs that much behind
      # the clock.
      pulseaudio-rewinding)
        tape_lag_s=2
        server_start() { qel_sound_start "$work" "$sample_rate" rewinding; }
        server_pids() { echo "$QEL_SOUND_PID"; }
        server_stop() { qel_sound_stop; } ;;
      # All of it stops: the graph, its session manager and the server the
      # program talks to.
      pipewire)
        server_start() { qel_pipewire_start "$work"; }
        server_pids() { echo "${QEL_PIPEWIRE_PIDS[@]:1}"; }
        server_stop() { qel_pipewire_stop; } ;;
      *) fail "unknown sound server $server"; exit 1 ;;
    esac
    # Each row: what happens, when (ms after the player starts; "before":
    # before it starts), and what the run must print: the gap message, that
    # no device opens (the open does not return in time), or that the
    # device stopped.
    rows=(
      "hold|10500|gap"                  # the player held in the middle of the data
      "stop|before|open"                # the server stopped before the start
      "stop|500|failed"                 # at the start
      "stop|6000|failed"                # in the middle (the long tone)
      "stop|$last_moment|failed"        # in the last 0.2 s
      "kill|$last_moment|failed"        # killed in the last 0.2 s
    )
    for row in "${rows[@]}"; do
      IFS='|' read -r event when outcome <<<"$row"
      label="$server: $event at $when"
      server_start || { fail "$label: no sound server"; continue; }
      [[ $when == before ]] && kill -STOP $(server_pids)
      started=$(now_ms)
      (cd "$work" && exec timeout "$run_limit" "$bin/qelcsave" data.bin $rate \
         > "$work/stdout.bin" 2> "$work/stderr.txt") &
      player_pid=$!
      if [[ $when == before ]]; then
        happened=$started
      else
        sleep "$(( when / 1000 )).$(printf '%03d' $(( when % 1000 )))"
        happened=$(now_ms)
        # A player that has already ended would meet no fault at all.
        qel_alive "$player_pid" || fail "$label: the player had ended before the $event"
        case $event in
          # timeout leads a process group of its own, the player in it.
          hold) kill -STOP -- -"$player_pid"; sleep "$hold_seconds"; kill -CONT -- -"$player_pid"
                happened=$(now_ms) ;;
          stop) kill -STOP $(server_pids) ;;
          kill) kill -KILL $(server_pids) ;;
        esac
      fi
      wait "$player_pid"
      status=$?
      player_pid=
      ended=$(now_ms)
      [[ $event == kill ]] || kill -CONT $(server_pids) 2>/dev/null
      server_stop
      took=$(( ended - happened ))
      echo "$label: the player ended ${took} ms after it, $(( ended - started )) ms after its start, status $status"
      (( status == 1 )) || fail "$label: exit status $status, not 1"
      case $outcome in
        gap)
          # A gap stops the play within about a second of the player's
          # return, and the message places it where the player was held
          # (ALSA's buffer of 0.2 s and the start add less than a second,
          # a sink that renders ahead its lag).
          (( took <= failure_limit_ms )) || fail "$label: ended ${took} ms after the player went on"
          check_gap_printed "$label" CSAVE $(( when / 1000 - 1 - tape_lag_s )) $(( when / 1000 + 1 )) ;;
        open)
          (( took <= failure_limit_ms + loaded_margin_ms )) || fail "$label: ended ${took} ms after the stop"
          check_printed "$label" CSAVE "$device_open_text" "Connection timed out" ;;
        failed)
          (( took <= failure_limit_ms + loaded_margin_ms )) || fail "$label: ended ${took} ms after it"
          check_printed "$label" CSAVE "$device_failed_text" ;;
      esac
    done
    ;;
  fixed-rate)
    rate=2400
    make_file "$work/small.bin" 40
    play_to_file qelcsave "$work/small.bin" $rate || fail "file plugin run: status $?"
    mv "$work/out.raw" "$work/stream.raw"
    stream_samples=$(wc -c < "$work/stream.raw")
    # ALSA's default a plug over a device fixed at one rate, as over
    # hardware that takes that rate only, so that no candidate opens exactly:
    # the file plugin keeps what the device gets. ALSA's linear converter
    # doubles a rate by keeping every sample and putting the mean of two
    # neighbours between them, so at 96000 Hz every other sample must be the
    # recording itself, all but its last sample, which the converter still
    # holds when the stream is drained. At 22050 Hz only the length can be
    # checked: the converter keeps back its last few milliseconds there.
    head -c -1 "$work/stream.raw" > "$work/stream-converted.raw"
    for device_rate in 96000 22050; do
      label="a device fixed at $device_rate Hz"
      { echo 'defaults.pcm.rate_converter "linear"'
        printf 'pcm.!default { type plug slave { pcm { type file slave.pcm { type null } file "%s" format "raw" } rate %s } }\n' \
          "$work/device.raw" $device_rate
      } > "$work/fixed.conf"
      rm -f "$work/device.raw"
      (cd "$work" && ALSA_CONFIG_PATH=$work/fixed.conf timeout "$run_limit" "$bin/qelcsave" small.bin $rate \
         > "$work/stdout.bin" 2> "$work/stderr.txt")
      status=$?
      (( status == 0 )) || fail "$label: exit status $status"
      check_printed "$label" CSAVE
      got=$(wc -c < "$work/device.raw" 2>/dev/null || echo 0)
      want=$(( stream_samples * device_rate / sample_rate ))
      kept_back=$(( device_rate / 100 ))  # 10 ms
      (( got >= want - kept_back && got <= want )) ||
        fail "$label: the device got $got samples, not about $want"
      [[ $device_rate -eq 96000 ]] || continue
      found=
      for phase in 0 1; do
        python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(d[int(sys.argv[2])::2])' \
          "$work/device.raw" $phase > "$work/kept.raw"
        "$tool" find "$work/kept.raw" "$work/stream-converted.raw" > "$work/find-$phase.txt" && found=$phase
      done
      if [[ -n $found ]]; then
        echo "$label: played converted; every other sample is the recording, sample for sample"
      else
        fail "$label: the device did not get the recording"
        head -3 "$work/find-0.txt" "$work/find-1.txt"
      fi
    done
    ;;
  wine-held)
    prefix=$(realpath "$1") exe=$(realpath "$2")
    source "$here/wine_env.sh"
    rate=9600
    make_file "$work/data.bin" 3000
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    qel_wine_use "$prefix"
    (cd "$work" && exec timeout "$run_limit" wine "$exe" data.bin $rate \
       > "$work/stdout.bin" 2> "$work/stderr.txt") &
    player_pid=$!
    # Wine takes about a second to start, so 11 s in is in the data.
    sleep 11
    kill -STOP -- -"$player_pid"; sleep "$hold_seconds"; kill -CONT -- -"$player_pid"
    resumed=$(now_ms)
    wait "$player_pid"
    status=$?
    took=$(( $(now_ms) - resumed ))
    player_pid=
    qel_sound_stop
    echo "held for $hold_seconds s: the Windows player ended ${took} ms after it went on, status $status"
    (( status == 1 )) || fail "exit status $status, not 1"
    (( took <= failure_limit_ms )) || fail "ended ${took} ms after the player went on"
    # The catalogue's Shift-JIS bytes in CR LF lines, as the Windows program
    # prints them; the gap 8 to 12 s into the tape, as wine's start takes up
    # to a second or two.
    from_windows "$work/stdout.bin" "$work/stderr.txt"
    check_gap_printed "wine held" CSAVE 8 12
    ;;
  wine-server-lost)
    prefix=$(realpath "$1") exe=$(realpath "$2")
    source "$here/wine_env.sh"
    make_file "$work/long.bin" 3000
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    qel_wine_use "$prefix"
    (cd "$work" && exec timeout "$run_limit" wine "$exe" long.bin \
       > "$work/stdout.bin" 2> "$work/stderr.txt") &
    player_pid=$!
    # Wine takes about a second to start; then well into the long tone.
    sleep 4
    lost=$(now_ms)
    kill -KILL "$QEL_SOUND_PID"
    wait "$player_pid"
    status=$?
    took=$(( $(now_ms) - lost ))
    player_pid=
    qel_sound_stop
    echo "server killed: the Windows player ended ${took} ms later, status $status"
    (( status == 1 )) || fail "exit status $status, not 1"
    (( took <= failure_limit_ms )) || fail "ended ${took} ms after the server"
    # The catalogue's Shift-JIS bytes in CR LF lines, as the Windows program
    # prints them.
    from_windows "$work/stdout.bin" "$work/stderr.txt"
    check_printed "server killed" CSAVE "$device_failed_text"
    ;;
  truncate)
    # The input is read whole before the first sample, so the tape the MSX
    # gets is that of the file as it was then, with the addresses and length
    # it announced. Cut during the header tone, at 9600 baud to keep it short.
    rate=9600 full_size=3000 cut_size=1000
    mkdir "$work/cut"
    make_file "$work/cut/input.bin" $full_size
    play_to_file qelcsave "$work/cut/input.bin" $rate || fail "file plugin run: status $?"
    check_layout "$work/out.raw" CSAVE $rate "$work/cut/input.bin" "input." ||
      fail "the file's recording is not the layout of CSAVE"
    mv "$work/out.raw" "$work/stream.raw"
    stream_ms=$(( $(wc -c < "$work/stream.raw") * 1000 / sample_rate ))

    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    qel_sound_capture_start "$work/capture.raw" $(( stream_ms / 1000 + 4 ))
    sleep 0.5
    (cd "$work/cut" && exec timeout "$run_limit" "$bin/qelcsave" input.bin $rate \
       > "$work/stdout.bin" 2> "$work/stderr.txt") &
    player_pid=$!
    sleep 3
    truncate -s $cut_size "$work/cut/input.bin"
    wait "$player_pid"
    status=$?
    player_pid=
    qel_sound_capture_wait
    (( status == 0 )) || fail "exit status $status"
    check_printed "cut short" CSAVE
    start=$("$tool" find "$work/capture.raw" "$work/stream.raw") ||
      fail "the capture is not the whole file's recording: $start"
    echo "cut from $full_size to $cut_size bytes while playing: $stream_ms ms of recording, bit-exact"
    ;;
  bad-words)
    make_file "$work/tiny.bin" 3
    thirty_digits=123456789012345678901234567890
    long_nines=$(printf '9%.0s' $(seq 100000))
    long_blanks=$(printf ' %.0s' $(seq 100000))
    every_byte=$(python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(1, 256)))')
    # Each row: a word, what it gives as the rate (the volume left alone),
    # and as the volume (at rate 2); play, rate or volume: played (status 0),
    # or the message of a bad rate or volume (status 2). A rate is 1, 2 or
    # 150 to 9600, a volume 0 to 30, each a plain decimal number: an
    # optional sign, then digits and nothing else.
    rows=(
      "|rate|volume"                    # empty: not 0
      " |rate|volume"                   # blank only
      "   12|rate|volume"               # no blank before the digits
      $'\v\f\r\n\t 2|rate|volume'       # of any kind
      "2 |rate|volume"                  # nor after them
      "+2|play|play"                    # a plus sign
      "-2|rate|volume"                  # a minus sign
      "--2|rate|volume"                 # two signs
      "+-2|rate|volume"
      "2x|rate|volume"                  # not the digits up to the first other byte
      "x2|rate|volume"
      "0x20|rate|volume"                # no hexadecimal
      "1e3|rate|volume"                 # no exponent
      "1.5|rate|volume"                 # no point
      "٣|rate|volume"                   # an Arabic-Indic digit is no digit
      $'\xff\xfe2|rate|volume'          # bytes that are no character
      "-0|rate|play"                    # 0: no rate, the lowest volume
      "0010|rate|play"                  # leading zeros: 10
      "0000000000000000000002|play|play"  # however many
      "30|rate|play"                    # 30 is a volume, no rate
      "31|rate|volume"
      "149|rate|volume"                 # below the lowest rate
      "150|play|volume"                 # the lowest rate
      "256|play|volume"                 # a rate, but no volume 0 wrapped
      "266|play|volume"                 # nor 10
      "286|play|volume"                 # nor 30
      "9600|play|volume"                # the highest rate
      "9601|rate|volume"
      "2147483647|rate|volume"          # the largest 32-bit number
      "2147483648|rate|volume"          # beyond 32 bits
      "4294968496|rate|volume"          # 2^32 + 1200 must not wrap to 1200
      "4294967306|rate|volume"          # 2^32 + 10 must not wrap to volume 10
      "-4294967295|rate|volume"         # must not wrap to 1
      "$thirty_digits|rate|volume"
      "-$thirty_digits|rate|volume"
      "$long_nines|rate|volume"
      "$long_blanks|rate|volume"
      "$every_byte|rate|volume"         # begins with byte 1: no number
    )
    for row in "${rows[@]}"; do
      # From the right: a word may hold the separator itself.
      as_volume=${row##*|} rest=${row%|*}
      as_rate=${rest##*|} word=${rest%|*}
      label=$(printf '%q' "${word:0:24}")
      for position in rate volume; do
        if [[ $position == rate ]]; then args=("$word"); outcome=$as_rate
        else args=(2 "$word"); outcome=$as_volume; fi
        play_to_file qelcsave "$work/tiny.bin" "${args[@]}"
        status=$?
        expected_status=2
        [[ $outcome == play ]] && expected_status=0
        (( status == expected_status )) || fail "$label as the $position: status $status, not $expected_status"
        case $outcome in
          play)   check_printed "$label as the $position" CSAVE ;;
          rate)   check_printed "$label as the $position" CSAVE "$bad_rate_text" ;;
          volume) check_printed "$label as the $position" CSAVE "$bad_volume_text" ;;
        esac
      done
    done

    # Words beyond the volume are not read.
    play_to_file qelcsave "$work/tiny.bin" 2 10 "$long_nines" -1 "" || fail "extra words: status $?"
    check_printed "extra words" CSAVE

    # Paths that cannot be opened, and the system's code for each.
    mkdir -p "$work/folder"
    long_name=$(printf 'n%.0s' $(seq 300))
    path_rows=(
      "$long_name|36"                   # a name beyond 255 bytes
      "$long_nines|36"                  # a path beyond the system's limit
      "tiny.bin/|20"                    # a file taken for a folder
      $'\xff\xfe\x80|2'                 # bytes that are no character
      "$every_byte|2"                   # every byte but 0, a slash among them: no such folder
      "folder|21"                       # a folder
    )
    for row in "${path_rows[@]}"; do
      path=${row%|*} code=${row##*|}
      label=$(printf '%q' "${path:0:24}")
      (cd "$work" && timeout "$run_limit" "$bin/qelcsave" "$path" > "$work/stdout.bin" 2> "$work/stderr.txt")
      status=$?
      (( status == 1 )) || fail "path $label: status $status, not 1"
      check_printed "path $label" CSAVE "$file_open_text" "$path" "$code"
    done

    ;;
  bad-files)
    # Plays file $1 with each program at 9600 baud, from folder $2 of its own
    # (runs go side by side); with a third argument the recording must be the
    # plain layout, otherwise only decodable.
    play_each_mode() {
      local file=$1 program mode
      work=$2
      for program in qelsave qelbsave qelcsave; do
        mode=$(mode_of $program)
        play_to_file $program "$file" 9600
        local status=$?
        # More than BLOAD can address, without a disk header of its own.
        if [[ $program == qelbsave ]] && (( $(wc -c < "$file") > 65536 )); then
          (( status == 1 )) || fail "$program $(basename "$file"): status $status, not 1"
          check_printed "$program $(basename "$file")" "$mode" "$too_large_text"
          [[ -e $work/out.raw ]] && fail "$program $(basename "$file"): played"
          continue
        fi
        (( status == 0 )) || fail "$program $(basename "$file"): status $status"
        check_printed "$program $(basename "$file")" "$mode"
        if [[ -n ${3:-} ]]; then
          check_layout "$work/out.raw" "$mode" 9600 "$file" "plain." ||
            fail "$program $(basename "$file"): wrong recording"
        else
          "$tool" decode "$work/out.raw" $sample_rate 9600 > /dev/null ||
            fail "$program $(basename "$file"): undecodable"
        fi
      done
    }
    # Files of every awkward size, each byte value in them; then the same
    # bytes behind a tokenized program's and a binary's first byte: a disk
    # header that is seldom a valid one.
    size_check() {
      local size=$1 dir=$work/size-$1 marker
      mkdir -p "$dir"
      make_file "$dir/plain.bin" "$size"
      play_each_mode "$dir/plain.bin" "$dir" layout
      (( size > 0 )) || return $(( failures != 0 ))
      for marker in ff fe; do
        { printf "\\x$marker"; tail -c +2 "$dir/plain.bin"; } > "$dir/marked-$marker.bin"
        play_each_mode "$dir/marked-$marker.bin" "$dir"
      done
      (( failures == 0 ))
    }
    # Every byte value first, before a few bytes that make a valid disk
    # header behind 0xFE (0000 to 0002) and 0xFF (an empty program).
    first_byte_check() {
      local value byte dir=$work/first-$1
      mkdir -p "$dir"
      for value in $(seq "$1" "$2"); do
        printf -v byte '\\x%02x' "$value"
        printf "$byte"'\x00\x00\x02\x00\x00\x00\x01\x02\x03' > "$dir/first-$value.bin"
        play_each_mode "$dir/first-$value.bin" "$dir"
      done
      (( failures == 0 ))
    }
    checks=()
    for size in 0 1 255 256 257 65535 65536 65537; do
      (size_check $size) & checks+=($!)
    done
    # In eight runs side by side of 32 values each.
    for first in $(seq 0 32 255); do
      (first_byte_check "$first" $((first + 31))) & checks+=($!)
    done
    for check in "${checks[@]}"; do wait "$check" || failures=$((failures + 1)); done
    ;;
  valgrind)
    make_file "$work/small.bin" 300
    { printf '\xfe\x00\x90\x09\x90\x00\x90'; head -c 10 "$work/small.bin"; } > "$work/binary.bin"
    for run in "qelsave small.bin" "qelbsave binary.bin" "qelcsave small.bin"; do
      read -r program file <<<"$run"
      qel_alsa_file_default "$work" "$work/out.raw"
      (cd "$work" && timeout "$run_limit" valgrind --quiet --error-exitcode=99 --leak-check=full \
         --errors-for-leak-kinds=definite,indirect,possible --suppressions="$here/valgrind.supp" \
         "$bin/$program" "$file" 2 > "$work/stdout.bin" 2> "$work/stderr.txt")
      status=$?
      unset ALSA_CONFIG_PATH
      (( status == 0 )) || fail "$program under memcheck: status $status"
      check_printed "$program under memcheck" "$(mode_of $program)"
    done
    ;;
  odd-paths)
    string_of() { printf "$1%.0s" $(seq "$2"); }
    deep=$(string_of "a-folder-whose-name-is-long-enough/" 90)   # over 3,000 bytes
    # Each row: where the copy is stored (under the work folder), its mode.
    rows=(
      "日本語のcsave|CSAVE"               # non-ASCII before the word
      $'\xff\xfe\x80QELBSAVE|BSAVE'       # bytes that are no character
      "ÇSAVE|SAVE"                        # a non-ASCII capital is no C
      "überbsave-und-csave|CSAVE"         # csave wins over bsave
      "csave-tools/qelplain|SAVE"         # the folder's words do not count
      "CSAVE/BSAVE/player|SAVE"
      "bsave.d/日本/QelCSave|CSAVE"
      "${deep}LongCSave|CSAVE"            # a path of thousands of bytes
      "${deep}csave/plain|SAVE"
    )
    for row in "${rows[@]}"; do
      name=${row%|*} mode=${row##*|}
      label=$(printf '%q' "${name: -32}")
      mkdir -p "$(dirname "$work/$name")"
      cp "$bin/qelsave" "$work/$name"
      (cd "$work" && timeout "$run_limit" "$work/$name" > "$work/stdout.bin" 2> "$work/stderr.txt")
      status=$?
      (( status == 2 )) || fail "$label: status $status, not 2"
      check_printed "$label" "$mode" "$usage_text" "qel${mode,,}"
    done
    # The name it was started under, whatever its length: the mode from the
    # last part, nothing cut or overrun.
    huge=$(string_of "csave-folder/" 8000)   # about 100,000 bytes
    for row in "${huge}plain|SAVE" "${huge}x-BSAVE|BSAVE" "plain/${huge}qelcsave|CSAVE" "|SAVE"; do
      name=${row%|*} mode=${row##*|}
      (exec -a "$name" "$bin/qelsave" > "$work/stdout.bin" 2> "$work/stderr.txt")
      status=$?
      (( status == 2 )) || fail "started as ${name: -16}: status $status, not 2"
      check_printed "started as ${name: -16}" "$mode" "$usage_text" "qel${mode,,}"
    done
    ;;
  *) fail "unknown case $case" ;;
esac
(( failures == 0 )) || { echo "$failures failure(s)"; exit 1; }
echo PASS
