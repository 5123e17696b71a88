# Bash functions for testing real sound output on a machine without a sound
# card: a private PulseAudio server with a null sink (paced, bit-exact, or
# rewinding as sinks on hardware do), its capture, the same with PipeWire,
# and ALSA's file plugin (exact, unpaced). Every server is private to the
# folder it is started in: folders, session bus and sockets of its own, so
# that neither another run on the machine nor a user's own server can meet
# it. Source this file, and call qel_servers_stop on every exit of the
# script (a trap on EXIT; qel_sound_cleanup does it).

# How often a wait looks again, and the most it waits for one step of a start.
qel_poll_seconds=0.05
qel_step_polls=300   # 15 s: a loaded machine of two cores
# The most a server is given to end on SIGTERM before SIGKILL.
qel_end_polls=100    # 5 s
# A start that fails is tried once more, from clean folders.
qel_start_attempts=2
# Lines of a failed process's log shown with its failure.
qel_log_lines=15
# The sinks, as clients and captures name them.
qel_exact_sink=nullu8
qel_rewinding_sink=nulldef
qel_pipewire_sink=nullpw

# Whether process $1 runs (a child that has ended is a zombie until waited
# for): its state, the field after its name in parentheses.
qel_alive() {
  local stat
  { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}

# Ends processes $@ by their PIDs, the last first: SIGCONT (a stopped one
# must go on to take the signal), SIGTERM, SIGKILL for one that has not
# ended in time; waits for each.
qel_end_pids() {
  local i pid polls
  for (( i = $#; i >= 1; --i )); do
    pid=${!i}
    kill -CONT "$pid" 2>/dev/null
    kill -TERM "$pid" 2>/dev/null
    polls=0
    while qel_alive "$pid" && (( ++polls <= qel_end_polls )); do sleep "$qel_poll_seconds"; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  return 0
}

# Makes directory $1 the private world of a server: HOME, the XDG folders
# (WirePlumber keeps its default-sink choice in the state folder) and the
# runtime folder, exported so that clients find the server there and nowhere
# else. The runtime and state folders start empty, so that nothing a server
# before it left (a killed server's socket) is met; HOME and the
# configuration folder, which a test may have filled, are kept.
qel_private_folders() {
  local dir=$1
  export HOME=$dir/home XDG_RUNTIME_DIR=$dir/run
  export XDG_CONFIG_HOME=$HOME/.config XDG_STATE_HOME=$HOME/.local/state
  export XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  unset PULSE_SERVER PULSE_COOKIE PULSE_SINK ALSA_CONFIG_PATH DBUS_SESSION_BUS_ADDRESS
  unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PIPEWIRE_CONFIG_DIR DISPLAY WAYLAND_DISPLAY
  rm -rf "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME" || return
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" &&
    chmod 700 "$XDG_RUNTIME_DIR" || return
  # No client may start a server of its own when none answers.
  printf 'autospawn = no\n' >"$dir/client.conf" || return
  export PULSE_CLIENTCONFIG=$dir/client.conf
}

# Waits until command $3... succeeds while every process of the
# space-separated PIDs $2 runs; $1 names the step. On failure says which,
# with the last lines of log $QEL_STEP_LOG.
qel_wait_for() {
  local step=$1 pids=$2 polls=0 pid ended
  shift 2
  until "$@" >/dev/null 2>&1; do
    ended=
    for pid in $pids; do qel_alive "$pid" || ended=$pid; done
    if [[ -n $ended ]]; then
      echo "sound server start: $step: process $ended ended (log $QEL_STEP_LOG):" >&2
    elif (( ++polls > qel_step_polls )); then
      echo "sound server start: $step: no answer in time (log $QEL_STEP_LOG):" >&2
    else
      sleep "$qel_poll_seconds"
      continue
    fi
    tail -n "$qel_log_lines" "$QEL_STEP_LOG" | sed 's/^/  | /' >&2
    return 1
  done
}

# Runs start function $1 with the arguments after it, and once more after a
# failure, stopping what the failed attempt started; says so when it retries.
qel_start_with_retry() {
  local attempt
  for (( attempt = 1; attempt <= qel_start_attempts; ++attempt )); do
    "$@" && return 0
    qel_servers_stop
    (( attempt < qel_start_attempts )) && echo "sound server start: attempt $attempt failed; once more" >&2
  done
  echo "sound server start: failed $qel_start_attempts times" >&2
  return 1
}

# Starts a private PulseAudio in directory $1 (qel_private_folders), its
# null sink at rate $2 (default 48000); waits until it answers. Sink kind $3:
# "exact" (default), sink $qel_exact_sink, u8 mono without rewinds, which
# keeps every sample; "rewinding", sink $qel_rewinding_sink with the
# server's defaults (its own format and rate, a latency of seconds and
# rewinds), as sinks on hardware are. The sink in QEL_SOUND_SINK, the PID
# in QEL_SOUND_PID.
qel_sound_start() {
  qel_start_with_retry qel_sound_start_once "$@"
}
qel_sound_start_once() {
  local dir=$1 rate=${2:-48000} kind=${3:-exact} sink
  qel_servers_stop
  qel_private_folders "$dir" || return
  case $kind in
    exact)
      QEL_SOUND_SINK=$qel_exact_sink
      sink="module-null-sink sink_name=$QEL_SOUND_SINK format=u8 rate=$rate channels=1 norewinds=1" ;;
    rewinding)
      QEL_SOUND_SINK=$qel_rewinding_sink
      sink="module-null-sink sink_name=$QEL_SOUND_SINK" ;;
    *) echo "unknown sink kind $kind" >&2; return 1 ;;
  esac
  QEL_STEP_LOG=$dir/pulseaudio.log
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --enable-memfd=no \
    --log-target=stderr -L "$sink" -L "module-native-protocol-unix auth-anonymous=1" \
    >"$QEL_STEP_LOG" 2>&1 &
  QEL_SOUND_PID=$!
  # The protocol module loads after the sink: an answer means both are there.
  qel_wait_for "PulseAudio answers" "$QEL_SOUND_PID" timeout 5 pactl info
}

# Stops the server that qel_sound_start started and waits until it has ended (often over a second).
qel_sound_stop() {
  [[ -n ${QEL_SOUND_PID:-} ]] || return 0
  qel_end_pids "$QEL_SOUND_PID"
  QEL_SOUND_PID=
}

# The sink's own sample format, rate and channels, as parec takes them
# ("u8 48000 1"): the exact sink's, or the rewinding sink's (the server's
# defaults).
qel_sound_sink_format() {
  pactl list short sinks | awk -v sink="$QEL_SOUND_SINK" '
    $2 == sink { sub(/ch$/, "", $5); sub(/Hz$/, "", $6); print $4, $6, $5; exit }'
}

# Records the sink's monitor into file $1, exactly $2 seconds of it, in the
# sink's own format (qel_sound_sink_format), or at rate $3 when it is given,
# as u8 mono or in format $4 with $5 channels; in the background
# (QEL_CAPTURE_PID). Start it ~0.5 s before the player.
qel_sound_capture_start() {
  local format=${4:-u8} rate=${3:-} channels=${5:-1} bytes_per_frame
  if [[ -z $rate ]]; then
    read -r format rate channels < <(qel_sound_sink_format)
    [[ -n $channels ]] || { echo "no sink $QEL_SOUND_SINK to record" >&2; return 1; }
  fi
  bytes_per_frame=$(( channels * ${format//[^0-9]/} / 8 ))
  # Bounded by a byte count, never by killing parec: it writes in large
  # blocks and loses the unwritten part when killed.
  # parec's complaint when head has had enough goes to $1.log.
  parec -d "$QEL_SOUND_SINK.monitor" --format="$format" --rate="$rate" --channels="$channels" \
    --latency-msec=20 2>"$1.log" | head -c $(( $2 * rate * bytes_per_frame )) >"$1" &
  QEL_CAPTURE_PID=$!
}

# Waits until the capture that qel_sound_capture_start began is complete.
qel_sound_capture_wait() {
  wait "$QEL_CAPTURE_PID"
}

# Makes ALSA's "default" a writer of the raw samples into file $2 (config in directory $1, via ALSA_CONFIG_PATH, which replaces the system's).
qel_alsa_file_default() {
  printf 'pcm.!default { type file slave.pcm { type null } file "%s" format "raw" perm 0644 }\n' \
    "$2" >"$1/asound-file.conf" || return
  export ALSA_CONFIG_PATH=$1/asound-file.conf
}

# Leaves ALSA with no device at all: an empty configuration in directory $1.
qel_alsa_no_device() {
  : >"$1/asound-empty.conf" || return
  export ALSA_CONFIG_PATH=$1/asound-empty.conf
}

# Starts a private PipeWire in directory $1 as a desktop runs it: a session
# bus of its own, which WirePlumber wants; the graph; WirePlumber; a null
# sink "nullpw" (one channel at 48000 Hz; the graph works in floats, which
# hold 8-bit samples exactly), which WirePlumber makes the default sink; and
# PipeWire's PulseAudio-protocol server, which ALSA's default reaches
# through the pulse plugin, as it reaches PulseAudio. Each starts only once
# the one before answers: WirePlumber started before the graph's socket is
# there ends at once, and then no sink becomes the default. The PIDs in
# QEL_PIPEWIRE_PIDS, the bus first.
qel_pipewire_start() {
  qel_start_with_retry qel_pipewire_start_once "$@"
}
qel_pipewire_start_once() {
  local dir=$1 pid
  qel_servers_stop
  qel_private_folders "$dir" || return
  QEL_PIPEWIRE_PIDS=()
  QEL_STEP_LOG=$dir/dbus.log
  : >"$dir/bus.address"
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    --print-address=1 >"$dir/bus.address" 2>"$QEL_STEP_LOG" &
  pid=$!
  QEL_PIPEWIRE_PIDS+=("$pid")
  # The address is printed once the bus listens.
  qel_wait_for "the session bus listens" "${QEL_PIPEWIRE_PIDS[*]}" test -s "$dir/bus.address" || return
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus.address")
  export DBUS_SESSION_BUS_ADDRESS

  QEL_STEP_LOG=$dir/pipewire.log
  pipewire >"$QEL_STEP_LOG" 2>&1 &
  pid=$!
  QEL_PIPEWIRE_PIDS+=("$pid")
  qel_wait_for "PipeWire's socket" "${QEL_PIPEWIRE_PIDS[*]}" test -S "$XDG_RUNTIME_DIR/pipewire-0" || return
  qel_wait_for "PipeWire answers" "${QEL_PIPEWIRE_PIDS[*]}" timeout 5 pw-cli info 0 || return

  QEL_STEP_LOG=$dir/wireplumber.log
  wireplumber >"$QEL_STEP_LOG" 2>&1 &
  pid=$!
  QEL_PIPEWIRE_PIDS+=("$pid")
  # Its policy runs once it has made the "default" metadata.
  qel_wait_for "WirePlumber's policy" "${QEL_PIPEWIRE_PIDS[*]}" qel_pipewire_metadata 'Found "default" metadata' ||
    return
  pw-cli create-node adapter "{ factory.name=support.null-audio-sink node.name=$qel_pipewire_sink
    media.class=Audio/Sink object.linger=true audio.position=[MONO] audio.rate=48000 }" \
    >"$dir/pw-cli.log" 2>&1 || { echo "sound server start: no null sink:" >&2; cat "$dir/pw-cli.log" >&2; return 1; }
  qel_wait_for "WirePlumber makes the null sink the default" "${QEL_PIPEWIRE_PIDS[*]}" \
    qel_pipewire_metadata "default.audio.sink' value:'{\"name\":\"$qel_pipewire_sink\"}'" || return

  QEL_STEP_LOG=$dir/pipewire-pulse.log
  pipewire-pulse >"$QEL_STEP_LOG" 2>&1 &
  pid=$!
  QEL_PIPEWIRE_PIDS+=("$pid")
  qel_wait_for "PipeWire's PulseAudio server answers" "${QEL_PIPEWIRE_PIDS[*]}" qel_pipewire_pulse_default
}

# Whether the "default" metadata of the graph holds text $1.
qel_pipewire_metadata() {
  timeout 5 pw-metadata -n default 2>/dev/null | grep -qF "$1"
}

# Whether PipeWire's PulseAudio server answers and has the null sink as its default.
qel_pipewire_pulse_default() {
  timeout 5 pactl info 2>/dev/null | grep -q 'on PipeWire' &&
    [[ $(timeout 5 pactl get-default-sink 2>/dev/null) == "$qel_pipewire_sink" ]]
}

# Stops what qel_pipewire_start started, the PulseAudio-protocol server first
# and the bus last, each by its PID, and waits until each has ended.
qel_pipewire_stop() {
  [[ -n ${QEL_PIPEWIRE_PIDS+set} ]] || return 0
  qel_end_pids "${QEL_PIPEWIRE_PIDS[@]}"
  QEL_PIPEWIRE_PIDS=()
}

# Stops every server started here, of either kind.
qel_servers_stop() {
  qel_sound_stop
  qel_pipewire_stop
}

# The exit trap of a script that plays into a server and captures: the
# capture and the servers ended, then its scratch folder $work removed.
qel_sound_cleanup() {
  [[ -n ${QEL_CAPTURE_PID:-} ]] && kill "$QEL_CAPTURE_PID" 2>/dev/null
  qel_servers_stop
  rm -rf "$work"
}

# Records what the null sink "nullpw" plays into file $1, exactly $2 seconds
# of it, in the background (QEL_CAPTURE_PID): as qel_sound_capture_start.
# With a 20 ms latency the recorder now and then missed a quantum of a busy
# machine's graph, which it records as silence.
qel_pipewire_capture_start() {
  pw-record -P '{ stream.capture.sink=true }' --target "$qel_pipewire_sink" --format u8 --rate 48000 \
    --channels 1 --latency 100ms - 2>"$1.log" | head -c $(( $2 * 48000 )) >"$1" &
  QEL_CAPTURE_PID=$!
}

# Makes capture $1 of a stream of $2 samples from the PipeWire sink
# comparable sample for sample. PipeWire's PulseAudio server plays an 8-bit
# stream's first and last quanta padded with zero bytes, the lowest level
# rather than the centre line: the capture may hold a run of them, a few
# quanta (1024 samples each) at most, just before the recording and just
# after it. They are taken for the silence they stand for; anywhere else
# they are a fault.
qel_pipewire_unpad() {
  python3 - "$1" "$2" <<'PY'
import re, sys
padding = 4 * 1024
capture = bytearray(open(sys.argv[1], "rb").read())
first = len(capture) - len(capture.lstrip(b"\x80"))
before = re.match(rb"\x00{0,%d}" % padding, capture[first:]).end()
end = first + before + int(sys.argv[2])
after = re.match(rb"\x00{0,%d}" % padding, capture[end:]).end()
capture[first:first + before] = b"\x80" * before
capture[end:end + after] = b"\x80" * after
open(sys.argv[1], "wb").write(capture)
print("zero padding: %d samples before the recording, %d after" % (before, after))
PY
}
