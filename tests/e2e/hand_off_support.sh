# What the hand-off cases (cases/hand_off.sh) share: the browser stand-in
# and its settings, the pages they run on, the expected output, and the
# ending of what a case started. Sourced by the case file, after run.sh has
# set WINE, BIN, WORK and the checks.

# A program path as the program under test takes it.
program_path() {
  if [ "$WINE" -eq 1 ]; then
    printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"
  else
    printf '%s' "$1"
  fi
}

# The browser stand-in of the build under test, and its path as voxtrim
# takes it (-edge "$EDGE").
if [ "$WINE" -eq 1 ]; then
  STAND_IN=${VOXTRIM_TEST_WINDOW:-$(dirname "$BIN")/tests/win32_test_window.exe}
else
  STAND_IN=${VOXTRIM_TEST_WINDOW:-$(dirname "$BIN")/tests/x11_test_window}
fi
EDGE=$(program_path "$STAND_IN")

# A page with one marked section; $2 is its title.
marked_page() {
  mkdir -p "$(dirname "$1")"
  cat >"$1" <<PAGE
<html><head><title>${2:-Story}</title></head>
<body>
<p>Intro</p>
<p>&lt;&lt; immersive &gt;&gt;</p>
<p>Chapter one.</p>
<p>&lt;&lt; endimmersive &gt;&gt;</p>
</body></html>
PAGE
}

# The whole console output of a run on marked_page $1 that reaches the
# hand-off, whose last lines are the remaining arguments.
expect_hand_off() {
  local source=$1
  shift
  expect_out < <(printf '%s\n' "...processing $source..." "...found << immersive >>" \
    "...found << endimmersive >>" "...done" "...launching Edge..." "$@")
}

# Stand-in settings for the processes started from here: a window title, a
# delay before it opens, a log and a stop file in the case folder.
stand_in_env() {
  VOXTRIM_TEST_TITLE=$1
  VOXTRIM_TEST_DELAY=$2
  VOXTRIM_TEST_LOG=$(native_path .browser.log)
  VOXTRIM_TEST_STOP=$(native_path .stop)
  export VOXTRIM_TEST_TITLE VOXTRIM_TEST_DELAY VOXTRIM_TEST_LOG VOXTRIM_TEST_STOP
}

# Runs voxtrim with a stand-in that opens a window titled $1 after $2 ms.
browse() {
  local title=$1 delay=$2
  shift 2
  (stand_in_env "$title" "$delay" && vox "$@"; exit "$RC")
  RC=$?
  OUT="$WORK/.stdout"
}

# Starts a stand-in as an earlier run would have left it, with a log of its
# own (.earlier.log), and waits until its window is up. Further arguments
# are NAME=VALUE settings for it. EARLIER_PROGRAM, when set, is the program
# that opens it instead of the browser's.
open_earlier_window() {
  (
    stand_in_env "$1" 0
    shift
    VOXTRIM_TEST_LOG=$(native_path .earlier.log)
    for setting in "$@"; do export "${setting?}"; done
    if [ "$WINE" -eq 1 ]; then
      wine "${EARLIER_PROGRAM:-$STAND_IN}" >/dev/null 2>&1 &
    else
      "${EARLIER_PROGRAM:-$STAND_IN}" >/dev/null 2>&1 &
    fi
  )
  # The first window of a run starts Wine's desktop, which takes a busy
  # machine a long while.
  local tries=0
  until grep -qx shown "$WORK/.earlier.log" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 1200 ]; then
      fail "the earlier window did not open; its log: $(tr '\n' '|' <"$WORK/.earlier.log" 2>/dev/null)"
      return
    fi
    sleep 0.05
  done
}

# Closes every stand-in of this case and waits until they have ended, so
# that no window outlives its case.
stop_stand_ins() {
  touch "$WORK/.stop"
  local log tries
  for log in "$WORK/.browser.log" "$WORK/.earlier.log"; do
    [ -f "$log" ] || continue
    tries=0
    while [ "$(grep -c '^folder:' "$log")" -gt "$(grep -c '^ended$' "$log")" ]; do
      tries=$((tries + 1))
      [ "$tries" -gt 300 ] && { fail "a stand-in is still running"; return; }
      sleep 0.1
    done
  done
}

# await_log_line TEXT [LOG]: waits until log LOG (default: the browser's)
# has a line that begins with TEXT, at most 30 seconds; what then stands in
# the log is for the case to judge. A key that voxtrim pressed has reached
# the window's queue when voxtrim ends, but the stand-in logs it in its own
# time.
await_log_line() {
  local tries=0
  until grep -q -- "^$1" "$WORK/${2:-.browser.log}" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -gt 600 ] && return
    sleep 0.05
  done
}

expect_browser_line() {
  grep -qxF -- "$1" "$WORK/${2:-.browser.log}" 2>/dev/null ||
    fail "the ${2:-.browser.log} log has no line '$1'"
}

# The number of lines of log $2 (default: the browser's) that begin with $1.
log_count() {
  grep -c -- "^$1" "$WORK/${2:-.browser.log}" 2>/dev/null
}

# Microseconds since 1970, as the stand-ins write them.
now_us() { echo "${EPOCHREALTIME/./}"; }

# The time of event $1 in the times file.
event_us() { awk -v event="$1" '$1 == event { print $2; exit }' "$WORK/.times" 2>/dev/null; }

# Runs `browse` with the remaining arguments and sets ELAPSED_MS.
timed_browse() {
  local start
  start=$(now_us)
  browse "$@"
  ELAPSED_MS=$((($(now_us) - start) / 1000))
}

# The processes below $1, children first.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# Ends the Chromium of this case with every process it started. A zombie
# waiting for its reaper counts as ended.
stop_chromium() {
  local pid pids tries=0
  pid=$(cat "$WORK/.chromium.pid" 2>/dev/null) || return 0
  pids="$pid $(descendants "$pid")"
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null
  while ps -o stat= -p "${pids// /,}" 2>/dev/null | grep -qv '^Z'; do
    tries=$((tries + 1))
    # shellcheck disable=SC2086
    [ "$tries" -eq 50 ] && kill -KILL $pids 2>/dev/null
    [ "$tries" -gt 100 ] && { fail "chromium is still running"; return; }
    sleep 0.1
  done
  # Its windows outlive it until the display has seen it go, which a busy
  # machine lets take a while: the next case's Chromium must not take them
  # for its own. The display is this run's, so every Chromium window on it
  # was this browser's.
  tries=0
  while xwininfo -root -tree 2>/dev/null | grep -q '"[^"]*Chromium[^"]*"'; do
    tries=$((tries + 1))
    [ "$tries" -gt 300 ] && { fail "Chromium's windows are still there"; return; }
    sleep 0.1
  done
}

expect_no_browser() {
  [ ! -e "$WORK/.browser.log" ] || fail "the browser was started"
}
