# Bash functions for testing real sound output on a machine without a sound
# card: a private PulseAudio server with a null sink (paced, bit-exact), its
# capture, the same with PipeWire, and ALSA's file plugin (exact, unpaced).
# Source this file.

# Starts a private server in directory $1 (HOME and XDG_RUNTIME_DIR inside it, exported, so clients find it), its null sink at rate $2 (default 48000); waits until it answers.
qel_sound_start() {
  local dir=$1 rate=${2:-48000} tries=0
  export HOME=$dir/home XDG_RUNTIME_DIR=$dir/run
  unset PULSE_SERVER PULSE_COOKIE ALSA_CONFIG_PATH
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR" || return
  # norewinds=1: a rewinding server drops samples and stretches the playback.
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --enable-memfd=no \
    --log-target=stderr \
    -L "module-null-sink sink_name=nullu8 format=u8 rate=$rate channels=1 norewinds=1" \
    -L "module-native-protocol-unix auth-anonymous=1" >"$dir/pulseaudio.log" 2>&1 &
  QEL_SOUND_PID=$!
  until pactl info >/dev/null 2>&1; do
    (( ++tries > 200 )) && { echo "sound server did not start" >&2; return 1; }
    sleep 0.05
  done
}

# Stops the server that qel_sound_start started and waits until it has ended (often over a second).
qel_sound_stop() {
  [[ -n ${QEL_SOUND_PID:-} ]] || return 0
  kill "$QEL_SOUND_PID" 2>/dev/null
  wait "$QEL_SOUND_PID" 2>/dev/null
  QEL_SOUND_PID=
  return 0
}

# Records the null sink's monitor into file $1, exactly $2 seconds of it at rate $3 (default 48000), in the background (QEL_CAPTURE_PID); start it ~0.5 s before the player.
qel_sound_capture_start() {
  local rate=${3:-48000}
  # Bounded by a byte count, never by killing parec: it writes in large
  # blocks and loses the unwritten part when killed.
  # parec's complaint when head has had enough goes to $1.log.
  parec -d nullu8.monitor --format=u8 --rate="$rate" --channels=1 --latency-msec=20 2>"$1.log" \
    | head -c $(( $2 * rate )) >"$1" &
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

# Starts a private PipeWire in directory $1 as a desktop runs it: the graph,
# WirePlumber, PipeWire's PulseAudio-protocol server (which ALSA's default
# reaches through the pulse plugin, as it reaches PulseAudio), and a session
# bus of its own, which WirePlumber wants. A null sink "nullpw" (one channel
# at 48000 Hz; the graph works in floats, which hold 8-bit samples exactly)
# is made the default sink. Waits until it is; the PIDs in QEL_PIPEWIRE_PIDS.
qel_pipewire_start() {
  local dir=$1 tries=0 program
  export HOME=$dir/home XDG_RUNTIME_DIR=$dir/run
  unset PULSE_SERVER PULSE_COOKIE ALSA_CONFIG_PATH DBUS_SESSION_BUS_ADDRESS
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR" || return
  : >"$dir/bus.address"
  dbus-daemon --session --nofork --nopidfile --print-address=1 >"$dir/bus.address" 2>"$dir/dbus.log" &
  QEL_PIPEWIRE_PIDS=($!)
  until [[ -s $dir/bus.address ]]; do
    (( ++tries > 200 )) && { echo "session bus did not start" >&2; return 1; }
    sleep 0.05
  done
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
  for program in pipewire wireplumber pipewire-pulse; do
    "$program" >"$dir/$program.log" 2>&1 &
    QEL_PIPEWIRE_PIDS+=($!)
  done
  tries=0
  until pactl info 2>/dev/null | grep -q 'on PipeWire'; do
    (( ++tries > 200 )) && { echo "PipeWire did not start" >&2; return 1; }
    sleep 0.05
  done
  pw-cli create-node adapter '{ factory.name=support.null-audio-sink node.name=nullpw
    media.class=Audio/Sink object.linger=true audio.position=[MONO] audio.rate=48000 }' \
    >"$dir/pw-cli.log" 2>&1 || return
  tries=0
  until [[ $(pactl get-default-sink 2>/dev/null) == nullpw ]]; do
    (( ++tries > 200 )) && { echo "the null sink did not become the default" >&2; return 1; }
    sleep 0.05
  done
}

# Stops what qel_pipewire_start started, the PulseAudio-protocol server first
# and the bus last, each by its PID, and waits until each has ended.
qel_pipewire_stop() {
  local i
  [[ -n ${QEL_PIPEWIRE_PIDS+set} ]] || return 0
  for (( i = ${#QEL_PIPEWIRE_PIDS[@]} - 1; i >= 0; --i )); do
    kill "${QEL_PIPEWIRE_PIDS[i]}" 2>/dev/null
    wait "${QEL_PIPEWIRE_PIDS[i]}" 2>/dev/null
  done
  QEL_PIPEWIRE_PIDS=()
  return 0
}

# Records what the null sink "nullpw" plays into file $1, exactly $2 seconds
# of it, in the background (QEL_CAPTURE_PID): as qel_sound_capture_start.
# With a 20 ms latency the recorder now and then missed a quantum of a busy
# machine's graph, which it records as silence.
qel_pipewire_capture_start() {
  pw-record -P '{ stream.capture.sink=true }' --target nullpw --format u8 --rate 48000 \
    --channels 1 --latency 100ms - 2>"$1.log" | head -c $(( $2 * 48000 )) >"$1" &
  QEL_CAPTURE_PID=$!
}
