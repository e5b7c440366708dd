# The browser hand-off: the browser is started on the working file, and the
# exit code says whether a window whose title begins with "voxtrim" came up
# within five polls a second apart. A test window program stands in for the
# browser; its settings travel in VOXTRIM_TEST_* variables (see
# tests/tools/test_window_common.h). One case uses a real Chromium.

if [ "$WINE" -eq 1 ]; then
  STAND_IN=${VOXTRIM_TEST_WINDOW:-$(dirname "$BIN")/tests/win32_test_window.exe}
else
  STAND_IN=${VOXTRIM_TEST_WINDOW:-$(dirname "$BIN")/tests/x11_test_window}
fi

# A program path as the program under test takes it.
program_path() {
  if [ "$WINE" -eq 1 ]; then
    printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"
  else
    printf '%s' "$1"
  fi
}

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

# Starts a stand-in as an earlier run would have left it, and waits until
# its window is up.
open_earlier_window() {
  (
    stand_in_env "$1" 0
    if [ "$WINE" -eq 1 ]; then
      wine "$STAND_IN" >/dev/null 2>&1 &
    else
      "$STAND_IN" >/dev/null 2>&1 &
    fi
  )
  local tries=0
  until grep -qx shown "$WORK/.browser.log" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -gt 200 ] && { fail "the earlier window did not open"; return; }
    sleep 0.05
  done
}

# Closes every stand-in of this case and waits until they have ended, so
# that no window outlives its case.
stop_stand_ins() {
  touch "$WORK/.stop"
  local log="$WORK/.browser.log" tries=0
  [ -f "$log" ] || return 0
  while [ "$(grep -c '^folder:' "$log")" -gt "$(grep -c '^ended$' "$log")" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && { fail "a stand-in is still running"; return; }
    sleep 0.1
  done
}

expect_browser_line() {
  grep -qxF -- "$1" "$WORK/.browser.log" 2>/dev/null ||
    fail "the browser log has no line '$1'"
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
}

expect_no_browser() {
  [ ! -e "$WORK/.browser.log" ] || fail "the browser was started"
}

# ---- Ways through a run that never reach the hand-off ---------------------

EDGE=$(program_path "$STAND_IN")
# Each row: what the run meets, then its parameters; EDGE is the stand-in.
ways=(
  "help with a source and the edge option|-help -html story.html -edge EDGE"
  "unknown option|-html story.html -edge EDGE -bogus -nowait"
  "validation failure|-html missing.html -edge EDGE -nowait"
  "no triggers|-html plain.html -edge EDGE -nowait"
  "success without the edge option|-html story.html -nowait"
)
for way in "${ways[@]}"; do
  case_begin "exit code 1 without a hand-off: ${way%%|*}"
  marked_page story.html
  echo '<html><body><p>Nothing marked.</p></body></html>' >plain.html
  read -r -a args <<<"${way#*|}"
  for i in "${!args[@]}"; do [ "${args[$i]}" = EDGE ] && args[$i]=$EDGE; done
  browse voxtrim 0 "${args[@]}"
  expect_rc 1
  if grep -q 'launching' "$OUT"; then fail "the hand-off ran"; fi
  expect_no_browser
done

if [ "$WINE" -eq 0 ]; then
  case_begin "no X display: no windows, not found"
  marked_page story.html
  (
    unset DISPLAY
    browse voxtrim 0 -html story.html -edge "$EDGE" -nowait
    exit "$RC"
  )
  RC=$?
  OUT="$WORK/.stdout"
  expect_rc 1
  expect_hand_off story.html "...Edge window not found!"
  expect_browser_line "no display"
  stop_stand_ins
fi

# ---- Windows ---------------------------------------------------------------

if [ -z "${DISPLAY:-}" ]; then
  echo "hand-off window cases skipped: no X display (run under xvfb-run)"
  return 0
fi
if [ ! -e "$STAND_IN" ]; then
  echo "hand-off window cases skipped: no test window program at $STAND_IN"
  return 0
fi

case_begin "found at once; the whole path with blanks is one argument"
marked_page "my pages/story.html"
browse "voxtrim.html - Browser" 0 -html "my pages${SEP}story.html" -edge "$EDGE"
expect_rc 0
expect_hand_off "my pages${SEP}story.html" "...done"
expect_browser_line "argument: $(native_path "my pages/voxtrim.html")"
expect_browser_line "folder: $(native_path "my pages")"
stop_stand_ins

case_begin "found at a later poll: the window opens after 2.5 seconds"
marked_page story.html
browse "voxtrim - Browser" 2500 -html story.html -edge "$EDGE"
expect_rc 0
expect_hand_off story.html "...done"
expect_browser_line shown
stop_stand_ins

case_begin "a title in capitals is found"
marked_page story.html
browse "VOXTRIM.HTML - BROWSER" 0 -html story.html -edge "$EDGE" -nowait
expect_rc 0
expect_hand_off story.html "...done"
stop_stand_ins

case_begin "never found: the error line, then the closing wait"
marked_page story.html
browse "Untitled - Browser" 0 -html story.html -edge "$EDGE"
expect_rc 1
expect_hand_off story.html "...Edge window not found!" "...press [Enter] to continue"
expect_browser_line shown
stop_stand_ins

case_begin "an unrelated 'My voxtrim page' window does not count; nowait"
marked_page story.html
browse "My voxtrim page" 0 -html story.html -edge "$EDGE" -nowait
expect_rc 1
expect_hand_off story.html "...Edge window not found!"
expect_browser_line shown
stop_stand_ins

case_begin "a window left open by an earlier run counts, even when the start fails"
marked_page story.html
echo "not a program" >not-a-browser.exe
open_earlier_window "voxtrim - earlier"
browse "unused" 0 -html story.html -edge not-a-browser.exe
expect_rc 0
expect_hand_off story.html "...done"
stop_stand_ins

# The batch files of examples/ under Wine's cmd: their voxtrim line points at
# this case's page and stand-in, and their key press becomes an echo.
example_batch() {
  local line run="\"$(program_path "$BIN")\" -html $2 -edge \"$EDGE\" -nowait"
  while IFS= read -r line; do
    case $line in
      voxtrim\ *) printf '%s\r\n' "$run" ;;
      sendkeys\ *) printf 'echo sendkeys\r\n' ;;
      *) printf '%s\n' "$line" ;;
    esac
  done <"$HERE/../../examples/$1" >"$3"
}

if [ "$WINE" -eq 1 ]; then
  case_begin "the example batch files press the key only when the window was found"
  marked_page story.html
  echo '<html><body><p>Nothing marked.</p></body></html>' >plain.html
  example_batch word.bat story.html found.bat
  example_batch gdocs.bat plain.html nothing.bat
  for batch in found nothing; do
    (stand_in_env "voxtrim - Browser" 0 && wine cmd /c "$batch.bat" >"$batch.out" 2>/dev/null)
  done
  grep -q '^sendkeys' found.out || fail "word.bat did not press the key after a found window"
  if grep -q '^sendkeys' nothing.out; then fail "gdocs.bat pressed the key after a failed run"; fi
  stop_stand_ins
fi

# ---- A real browser --------------------------------------------------------

# Linux only: under Wine a Linux browser's window is not a Windows window.
if [ "$WINE" -eq 0 ] && ! command -v chromium >/dev/null; then
  echo "hand-off Chromium case skipped: chromium is not installed"
elif [ "$WINE" -eq 0 ]; then
  case_begin "Chromium opens voxtrim.html in a window titled voxtrim"
  marked_page story.html voxtrim
  mkdir .home .profile
  cat >browser.sh <<SCRIPT
#!/bin/sh
echo \$\$ >"$WORK/.chromium.pid"
HOME="$WORK/.home" exec chromium --no-sandbox --no-first-run --no-default-browser-check \\
  --disable-background-networking --disable-component-update --disable-sync \\
  --disable-dev-shm-usage --disable-gpu --disable-extensions --password-store=basic \\
  --user-data-dir="$WORK/.profile" "\$@"
SCRIPT
  chmod +x browser.sh
  vox -html story.html -edge "$WORK/browser.sh" -nowait
  expect_rc 0
  expect_hand_off story.html "...done"
  xwininfo -root -tree | grep -q '"voxtrim - Chromium"' ||
    fail "no Chromium window titled after the page"
  stop_chromium
fi
