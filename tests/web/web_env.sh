# Bash functions for the page's tests: a private PulseAudio (the folders
# and waits of tests/e2e/sound_env.sh) whose null sink keeps the browser's
# float samples as they come. The server's default rate and format are the
# sink's, so that chromium plays at 48000 Hz in float and nothing between
# the page and the capture resamples or rounds; a sink of u8 would round
# every sample by 127ths. Source after tests/e2e/sound_env.sh, with root (the
# repository) set. It makes work, a scratch folder, and on exit ends the
# page's server, the sound server and the folder.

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

work=$(mktemp -d)
server=
qel_web_cleanup() {
  [[ -n $server ]] && qel_end_pids "$server"
  qel_servers_stop
  rm -rf "$work"
}
trap qel_web_cleanup EXIT

# Starts the sound server in $work/sound and the page's (tools/web.sh serve,
# its PID in server, its log in $work/serve.log) on a free port: the page at
# page_url once it answers.
qel_page_start() {
  qel_web_sound_start "$work/sound" || return
  local port
  port=$(qel_free_port)
  "$root/tools/web.sh" serve "$port" >"$work/serve.log" 2>&1 &
  server=$!
  page_url=http://127.0.0.1:$port/index.html
  qel_wait_for "the page's server answers" "$server" \
    python3 -c "import urllib.request; urllib.request.urlopen('$page_url')" ||
    { cat "$work/serve.log" >&2; return 1; }
}

# A TCP port nobody listens on now.
qel_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
