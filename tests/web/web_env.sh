# Bash functions for the page's tests: a private PulseAudio (the folders
# and waits of tests/e2e/sound_env.sh) whose null sink keeps the browser's
# float samples as they come. The server's default rate and format are the
# sink's, so that chromium plays at 48000 Hz in float and nothing between
# the page and the capture resamples or rounds; a sink of u8 would round
# every sample by 127ths. Source after tests/e2e/sound_env.sh.

qel_web_sink=nullweb
qel_web_rate=48000

# Starts it in directory $1; its PID in QEL_SOUND_PID, so that
# qel_servers_stop ends it.
qel_web_sound_start() {
  local dir=$1
  qel_servers_stop
  qel_private_folders "$dir" || return
  mkdir -p "$XDG_CONFIG_HOME/pulse"
  printf 'default-sample-rate = %s\ndefault-sample-format = float32le\ndefault-sample-channels = 1\n' \
    "$qel_web_rate" >"$XDG_CONFIG_HOME/pulse/daemon.conf"
  QEL_SOUND_SINK=$qel_web_sink
  QEL_STEP_LOG=$dir/pulseaudio.log
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --enable-memfd=no \
    --log-target=stderr \
    -L "module-null-sink sink_name=$qel_web_sink format=float32le rate=$qel_web_rate channels=1 norewinds=1" \
    -L "module-native-protocol-unix auth-anonymous=1" >"$QEL_STEP_LOG" 2>&1 &
  QEL_SOUND_PID=$!
  qel_wait_for "PulseAudio answers" "$QEL_SOUND_PID" timeout 5 pactl info
}

# A TCP port nobody listens on now.
qel_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
