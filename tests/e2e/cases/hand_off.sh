# The browser hand-off: the browser is started on the working file, and the
# exit code says whether a window of the browser that shows the page (its
# title begins with "voxtrim" or with the page's title) came up, new or
# retitled, within five polls a second apart; with -readaloud voxtrim
# presses Ctrl+Shift+U in it. A test window program stands in for the
# browser; its settings travel in VOXTRIM_TEST_* variables (see
# tests/tools/test_window_common.h). One case uses a real Chromium.

# shellcheck source=../hand_off_support.sh
source "$HERE/hand_off_support.sh"

# ---- Ways through a run that never reach the hand-off ---------------------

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
# Started in its own folder, not the page's (a USB stick's folder held by
# the browser could not be ejected).
expect_browser_line "folder: $(program_path "$(dirname "$STAND_IN")")"
stop_stand_ins

# A second and a half after the browser's start, which leaves a busy machine
# three seconds and a half to start it within the five.
case_begin "found at a later poll: the window opens after 1.5 seconds"
marked_page story.html
browse "voxtrim - Browser" 1500 -html story.html -edge "$EDGE"
expect_rc 0
expect_hand_off story.html "...done"
# The window may be seen before the stand-in has written to its log.
stop_stand_ins
expect_browser_line shown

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

case_begin "a window titled after the page counts as well"
marked_page story.html "The Lighthouse &amp;
  Keeper"
browse "The Lighthouse & Keeper - Browser" 0 -html story.html -edge "$EDGE" -nowait
expect_rc 0
expect_hand_off story.html "...done"
stop_stand_ins

case_begin "an unrelated 'My voxtrim page' window does not count; nowait"
marked_page story.html
browse "My voxtrim page" 0 -html story.html -edge "$EDGE" -nowait
expect_rc 1
expect_hand_off story.html "...Edge window not found!"
expect_browser_line shown
stop_stand_ins

# ---- An earlier run's page is still open -----------------------------------

case_begin "a start that fails is reported at once, even with an earlier page open"
marked_page story.html
echo "not a program" >not-a-browser.exe
open_earlier_window "voxtrim.html - Browser"
browse "unused" 0 -html story.html -edge not-a-browser.exe -nowait
expect_rc 1
# No poll comes after the message: it is the last line.
if [ "$WINE" -eq 1 ]; then
  expect_hand_off story.html "...could not start not-a-browser.exe: Bad EXE format for not-a-browser.exe!"
else
  expect_hand_off story.html "...could not start not-a-browser.exe: Permission denied!"
fi
stop_stand_ins

# Retitled a second after the browser's window came up: a change, taken at
# once. Were it only taken at the last poll, that would come about four
# seconds after the change; three seconds leave a busy machine its margin
# (the time counted ends after voxtrim's process has ended).
case_begin "an earlier page retitled after the start is found right after the change"
marked_page story.html
open_earlier_window "voxtrim.html - Browser" \
  "VOXTRIM_TEST_RETITLE=1000:voxtrim.html and 1 more page - Browser" \
  "VOXTRIM_TEST_RETITLE_AFTER=$(native_path .browser.log)" "VOXTRIM_TEST_TIMES=$(native_path .times)"
browse "Untitled - Browser" 0 -html story.html -edge "$EDGE" -nowait
done_us=$(now_us)
expect_rc 0
expect_hand_off story.html "...done"
retitled_us=$(event_us retitled)
if [ -z "$retitled_us" ]; then
  fail "taken before the title changed"
elif [ $(((done_us - retitled_us) / 1000)) -gt 3000 ]; then
  fail "taken $(((done_us - retitled_us) / 1000)) ms after the change: not at once"
fi
stop_stand_ins

case_begin "an earlier page that never changes counts only at the last poll"
marked_page story.html
open_earlier_window "voxtrim.html - Browser"
timed_browse "Untitled - Browser" 0 -html story.html -edge "$EDGE" -nowait
expect_rc 0
expect_hand_off story.html "...done"
[ "$ELAPSED_MS" -ge 5000 ] || fail "taken after $ELAPSED_MS ms, before the last poll"
stop_stand_ins

case_begin "an editor's window from before is another program's: not found"
marked_page story.html
# The editor is the stand-in under another name, whose "voxtrim.bat" window
# is there before the start and never changes; the browser starts but opens
# no window within the wait.
if [ "$WINE" -eq 1 ]; then editor=notepad.exe; else editor=notepad; fi
cp "$STAND_IN" "$editor"
EARLIER_PROGRAM=$WORK/$editor open_earlier_window "voxtrim.bat - Notepad"
browse "voxtrim.html - Browser" 20000 -html story.html -edge "$EDGE" -nowait
expect_rc 1
expect_hand_off story.html "...Edge window not found!"
[ "$(log_count shown)" = 0 ] || fail "the browser opened a window after all"
stop_stand_ins

case_begin "hidden windows ahead of the browser's do not use up the window cap"
marked_page story.html
# 600 hidden windows above the browser's: under Windows topmost ones, which
# a program of the desktop has opened before (they take Wine a few seconds);
# under X11 the browser's own, made after its window and so above it.
if [ "$WINE" -eq 1 ]; then
  open_earlier_window "Desktop" VOXTRIM_TEST_HIDDEN=600
  browse "voxtrim.html - Browser" 0 -html story.html -edge "$EDGE" -nowait
else
  (export VOXTRIM_TEST_HIDDEN=600 && browse "voxtrim.html - Browser" 0 -html story.html \
    -edge "$EDGE" -nowait && exit "$RC")
  RC=$?
  OUT="$WORK/.stdout"
fi
expect_rc 0
expect_hand_off story.html "...done"
stop_stand_ins

# ---- -readaloud --------------------------------------------------------------

case_begin "-readaloud without -edge is a validation error"
marked_page story.html
vox -html story.html -readaloud -nowait
expect_rc 1
expect_out <<'OUT'
...-readaloud needs -edge!
OUT

case_begin "-readaloud presses Ctrl+Shift+U once in the new window, not in the earlier one"
marked_page story.html
open_earlier_window "voxtrim.html - Browser"
# The keypad app still holds Alt as the browser comes up.
(export VOXTRIM_TEST_HOLD=alt && browse "voxtrim.html - Browser" 700 -html story.html \
  -edge "$EDGE" -readaloud && exit "$RC")
RC=$?
OUT="$WORK/.stdout"
expect_rc 0
expect_hand_off story.html "...read-aloud key sent" "...done"
await_log_line "key u"
stop_stand_ins
[ "$(log_count "key u control shift$")" = 1 ] || fail "Ctrl+Shift+U did not arrive exactly once"
[ "$(log_count "key u")" = 1 ] || fail "U arrived with other modifiers"
# The keypad's own Alt went to the window in front, which was the earlier
# one: none of voxtrim's keys may follow it there.
[ "$(log_count "key \(u\|Control\|Shift\)" .earlier.log)" = 0 ] || fail "the earlier window got keys"
expect_browser_line "held: none"
expect_browser_line "held: none" .earlier.log

# With a window manager the window is activated through it (_NET_ACTIVE_WINDOW).
# Openbox gives the focus to each new window, here the browser's, which
# shows nothing of the page: the key must still land in the earlier window,
# which the browser retitles.
if [ "$WINE" -eq 0 ] && command -v openbox >/dev/null && command -v Xvfb >/dev/null; then
  case_begin "-readaloud with a window manager: activated through it, the key lands there"
  marked_page story.html
  Xvfb -displayfd 3 -screen 0 1280x1024x24 3>.display >/dev/null 2>&1 &
  xvfb_pid=$!
  tries=0
  until [ -s .display ] || [ "$tries" -gt 100 ]; do sleep 0.05 && tries=$((tries + 1)); done
  (
    export DISPLAY=:$(cat .display)
    openbox >/dev/null 2>&1 &
    echo $! >.openbox.pid
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
      [ "$tries" -gt 100 ]; do sleep 0.05 && tries=$((tries + 1)); done
    open_earlier_window "voxtrim.html - Browser" \
      "VOXTRIM_TEST_RETITLE=500:voxtrim.html and 1 more page - Browser" \
      "VOXTRIM_TEST_RETITLE_AFTER=$(native_path .browser.log)"
    browse "Untitled - Browser" 0 -html story.html -edge "$EDGE" -readaloud -nowait
    await_log_line "key u" .earlier.log
    stop_stand_ins
    exit "$RC"
  )
  RC=$?
  OUT="$WORK/.stdout"
  expect_rc 0
  expect_hand_off story.html "...read-aloud key sent" "...done"
  [ "$(log_count "key u control shift$" .earlier.log)" = 1 ] ||
    fail "Ctrl+Shift+U did not arrive once in the retitled window"
  [ "$(log_count "key ")" = 0 ] || fail "the window in focus before got keys"
  kill "$(cat .openbox.pid)" "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
fi

# The batch files of examples/ under Wine's cmd, as they stand but for their
# voxtrim line: the program is the one under test, the source this case's
# page ($2), the browser the stand-in; its options stay. Any other command
# in them fails the case: they need no other tool.
example_batch() {
  local line word text=""
  while IFS= read -r line; do
    case $line in
      voxtrim\ * | \"%VOXTRIM%\"\ *)
        local out=("\"$(program_path "$BIN")\"") skip=0
        for word in ${line%$'\r'}; do
          if [ "$skip" -eq 1 ]; then skip=0 && continue; fi
          case $word in
            voxtrim | '"%VOXTRIM%"') ;;
            -gdocs | -word) out+=(-html "$2") && skip=1 ;;
            '~default~') out+=("\"$EDGE\"") ;;
            *) out+=("$word") ;;
          esac
        done
        text+="${out[*]}"$'\r\n'
        ;;
      # Finding the voxtrim.exe beside the batch file, which the test's own
      # line names instead.
      @echo\ off* | chcp\ 65001\ \>nul* | rem\ * | setlocal* | set\ \"VOXTRIM=* | \
        if\ not\ exist\ \"%VOXTRIM%\"* | '' | $'\r')
        text+="$line"$'\n' ;;
      *) fail "$1 runs something besides voxtrim: $line" ;;
    esac
  done <"$HERE/../../examples/$1"
  printf '%s' "$text" >"$3"
}

if [ "$WINE" -eq 1 ]; then
  case_begin "the example batch files press the read-aloud key themselves, only when found"
  marked_page story.html
  echo '<html><body><p>Nothing marked.</p></body></html>' >plain.html
  # The batch files read the lexicon beside them.
  cp "$HERE/../../examples/lexicon.txt" .
  example_batch word.bat story.html found.bat
  example_batch gdocs.bat plain.html nothing.bat
  grep -q -- '-readaloud' found.bat || fail "word.bat does not use -readaloud"
  (stand_in_env "voxtrim.html - Browser" 0 && wine cmd /c found.bat >found.out 2>/dev/null)
  (stand_in_env "voxtrim.html - Browser" 0 && wine cmd /c nothing.bat >nothing.out 2>/dev/null)
  await_log_line "key u"
  stop_stand_ins
  [ "$(log_count "key u control shift$")" = 1 ] || fail "word.bat: Ctrl+Shift+U did not arrive once"
  grep -q 'read-aloud key sent' found.out || fail "word.bat: no key reported"
  if grep -q 'launching' nothing.out; then fail "gdocs.bat: the hand-off ran after a failed run"; fi
fi

# ---- A real browser --------------------------------------------------------

# Linux only: under Wine a Linux browser's window is not a Windows window.
if [ "$WINE" -eq 0 ] && ! command -v chromium >/dev/null; then
  echo "hand-off Chromium case skipped: chromium is not installed"
elif [ "$WINE" -eq 0 ]; then
  # browser.sh in the case folder: Debian's chromium (itself a script that
  # execs the browser) with a profile of the case's own. The first start is
  # the browser; a later one hands its page over to it, in a new window while
  # the file .new-window is there.
  #
  # The browser is started before the case, as a writer's Edge usually runs
  # already: its cold start takes a busy machine longer than the five
  # seconds of the hand-off, which would test the machine, not voxtrim.
  chromium_script() {
    mkdir .home .profile
    cat >browser.sh <<SCRIPT
#!/bin/sh
[ -e "$WORK/.chromium.pid" ] || echo \$\$ >"$WORK/.chromium.pid"
new=""
[ -e "$WORK/.new-window" ] && new=--new-window
HOME="$WORK/.home" exec chromium --no-sandbox --no-first-run --no-default-browser-check \\
  --disable-background-networking --disable-component-update --disable-sync \\
  --disable-dev-shm-usage --disable-gpu --disable-extensions --password-store=basic \\
  --user-data-dir="$WORK/.profile" \$new "\$@"
SCRIPT
    chmod +x browser.sh
    ("$WORK/browser.sh" about:blank >"$WORK/.chromium.log" 2>&1 &)
    # A cold start on a loaded machine can take minutes: wait while the
    # browser lives, up to five of them.
    local tries=0 pid
    until xwininfo -root -tree 2>/dev/null | grep -q '"about:blank - Chromium"'; do
      tries=$((tries + 1))
      pid=$(cat "$WORK/.chromium.pid" 2>/dev/null)
      if [ "$tries" -gt 3000 ] || { [ "$tries" -gt 100 ] && [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; }; then
        fail "Chromium did not start (after $((tries / 10)) s; process ${pid:-none}$( [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && echo ' running' || echo ' gone'); windows: $(xwininfo -root -tree 2>/dev/null | grep -o '"[^"]*Chromium[^"]*"' | sort -u | tr '\n' ' '); log: $(tail -c 300 "$WORK/.chromium.log" 2>/dev/null))"
        return
      fi
      sleep 0.1
    done
    touch .new-window
  }

  case_begin "Chromium: a new window, then the same page again in it"
  marked_page story.html voxtrim
  chromium_script
  vox -html story.html -edge "$WORK/browser.sh" -nowait
  expect_rc 0
  expect_hand_off story.html "...done"
  xwininfo -root -tree | grep -q '"voxtrim - Chromium"' ||
    fail "no Chromium window titled after the page"
  # Chromium opens the second page as a tab of the same window, whose title
  # stays: only the last poll may take it. On a busy machine Chromium may
  # show the loading tab's own title for a moment, and a retitled window is
  # taken at once: the window's titles are watched to tell which it was.
  rm .new-window
  window_id=$(xwininfo -root -tree | awk '/"voxtrim - Chromium"/ { print $1; exit }')
  xprop -spy -id "$window_id" _NET_WM_NAME >.titles 2>/dev/null &
  spy=$!
  await_log_line _NET_WM_NAME .titles
  start_us=$(now_us)
  vox -html story.html -edge "$WORK/browser.sh" -nowait
  elapsed_ms=$((($(now_us) - start_us) / 1000))
  kill "$spy" 2>/dev/null
  wait "$spy" 2>/dev/null
  expect_rc 0
  expect_hand_off story.html "...done"
  if [ "$(wc -l <.titles)" -le 1 ] && [ "$elapsed_ms" -lt 5000 ]; then
    fail "the second run ended after $elapsed_ms ms, before its last poll, and the title never changed"
  fi
  stop_chromium

  case_begin "Chromium: the example page, which has a title of its own, is found"
  cp "$HERE/../../examples/story.html" .
  vox -html story.html -nowait
  cp voxtrim.html .without-browser.html
  chromium_script
  vox -html story.html -edge "$WORK/browser.sh" -nowait
  expect_rc 0
  expect_hand_off story.html "...done"
  if ! xwininfo -root -tree | grep -q '"The Lighthouse Keeper - Chromium"'; then
    # Whether Chromium is slow to show the page or never shows it.
    tries=0
    until xwininfo -root -tree | grep -q '"The Lighthouse Keeper - Chromium"' || [ "$tries" -ge 300 ]; do
      tries=$((tries + 1))
      sleep 0.1
    done
    fail "no Chromium window titled after the page's title when voxtrim ended; $([ "$tries" -lt 300 ] && echo "one came $((tries / 10)) s later" || echo "none came in 30 s"); windows: $(xwininfo -root -tree 2>/dev/null | grep -o '"[^"]*Chromium[^"]*"' | sort -u | tr '\n' ' ')"
  fi
  # The page keeps its own title: the working file is the same with and
  # without the browser.
  expect_same_file voxtrim.html .without-browser.html
  stop_chromium
fi
