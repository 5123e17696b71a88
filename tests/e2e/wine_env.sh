# Bash functions for running the Windows build under wine, headless and in a
# prefix of its own. Source this file; every function returns wine's status.

# Makes a private wine prefix (in directory $1, or a new temporary one) and
# starts it: WINEPREFIX is exported, driver noise and the display are off.
qel_wine_start() {
  local prefix=${1:-$(mktemp -d "${TMPDIR:-/tmp}/qel-wine.XXXXXX")}
  mkdir -p "$prefix" || return
  export WINEPREFIX=$prefix WINEDEBUG=-all
  # No browser or .NET runtime to offer: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  wineboot -i >/dev/null 2>&1 && wineserver -w
}

# Uses a prefix made before by qel_wine_start, without booting it again.
qel_wine_use() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
  unset DISPLAY WAYLAND_DISPLAY
}

# Runs a Windows program with its arguments; its standard streams are the caller's.
qel_wine_run() {
  wine "$@"
}

# The Windows form of a POSIX path, through drive Z: (the root in every new prefix).
qel_wine_path() {
  local path
  path=$(realpath -m "$1") || return
  printf 'Z:%s' "${path//\//\\}"
}

# Stops this prefix's wine server only, and waits until it has ended.
qel_wine_stop() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  return 0
}
