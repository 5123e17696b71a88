# Bash functions that give a program a terminal: a private tmux server (its
# socket in the caller's folder, no user configuration) whose one pane runs
# a script, the raw bytes the pane receives kept in a file, and its screen
# read as a user sees it. Source this file.

# Starts the pane, $2 columns by $3 rows, in directory $1 (the socket, the
# raw output in $1/terminal.raw); it runs the script $4 once the raw output
# is being kept. The pane gets the caller's environment. Each start has a
# socket of its own: a server just told to stop may still be leaving, and a
# client that reaches it on the old socket finds it gone.
qel_term_start() {
  local dir=$1 columns=$2 rows=$3 script=$4
  QEL_TERM_STARTS=$(( ${QEL_TERM_STARTS:-0} + 1 ))
  QEL_TERM_SOCKET=$dir/tmux-$QEL_TERM_STARTS.sock
  rm -f "$dir/terminal.go"
  tmux -f /dev/null -S "$QEL_TERM_SOCKET" new-session -d -x "$columns" -y "$rows" \
    "until [[ -e '$dir/terminal.go' ]]; do sleep 0.02; done; bash '$script'" || return
  tmux -S "$QEL_TERM_SOCKET" pipe-pane -O "cat > '$dir/terminal.raw'" || return
  : > "$dir/terminal.go"
}

# The screen, one line per row, without trailing spaces.
qel_term_screen() {
  tmux -S "$QEL_TERM_SOCKET" capture-pane -p
}

# Types into the pane, in tmux's words (a literal text with -l, or a key
# name such as Escape or C-c).
qel_term_keys() {
  tmux -S "$QEL_TERM_SOCKET" send-keys "$@"
}

# Makes the pane $1 columns wide.
qel_term_resize() {
  tmux -S "$QEL_TERM_SOCKET" resize-window -x "$1"
}

# Stops this tmux server only.
qel_term_stop() {
  [[ -n ${QEL_TERM_SOCKET:-} ]] || return 0
  tmux -S "$QEL_TERM_SOCKET" kill-server 2>/dev/null
  QEL_TERM_SOCKET=
  return 0
}
