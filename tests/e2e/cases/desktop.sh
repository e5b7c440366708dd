# Real desktops: voxtrim started hidden by a keypad app, files that a virus
# scanner or the search indexer holds for a moment, read-only copies, empty
# parameters from batch files, and a pandoc that never ends. Under Wine the
# cases about permissions and attributes run as an ordinary user: as root,
# Wine writes to read-only files anyway.

# ---- Helpers -----------------------------------------------------------------

# desk_page FILE: a page with one marked section holding "--".
desk_page() {
  printf '%s' '<html><head><title>Story</title></head><body><p>Before</p><p>&lt;&lt; immersive &gt;&gt;</p><p>Kept -- text</p><p>&lt;&lt; endimmersive &gt;&gt;</p></body></html>' >"$1"
}

# desk_zip ARCHIVE PAGE: a zip archive whose first entry is PAGE as Story.html.
desk_zip() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.write(sys.argv[2], "Story.html")
PY
}

# desk_keep FILE / desk_expect_intact FILE: the bytes of FILE stay as they were.
desk_keep() { cp -p -- "$1" "$WORK/.kept-$(basename -- "$1")"; }
desk_expect_intact() { expect_same_file "$1" "$WORK/.kept-$(basename -- "$1")"; }

# expect_read_only FILE / expect_writable FILE: as Windows sees the file
# (Wine keeps the read-only attribute in the permission bits).
expect_read_only() { [[ $(stat -c %A "$1") != ??w* ]] || fail "$1 is no longer read-only"; }
expect_writable() { [[ $(stat -c %A "$1") == ??w* ]] || fail "$1 is not writable"; }

now_ms() { date +%s%3N; }

# The lines of a run that kept the marked section of a page, and with
# -mdash the count that comes before "...done".
KEPT_LINES='...found << immersive >>
...found << endimmersive >>
...done'
MDASH_LINES="...found << immersive >>
...found << endimmersive >>
...1 instances of '--' replaced With '&mdash'
...done"

# pandoc stand-ins. With VOXTRIM_STANDIN_HANG set, one that never ends; on
# Windows without it, one that writes a marked page (win32_pandoc_standin).
if [ "$WINE" -eq 1 ]; then
  STANDIN=${VOXTRIM_PANDOC_STANDIN:-$(dirname "$BIN")/tests/win32_pandoc_standin.exe}
  PANDOC_STANDIN="Z:$(printf '%s' "$STANDIN" | tr / '\\')"
else
  PANDOC_STANDIN=$HERE/../tools/pandoc-never-ends
fi

# vox_user PARAMETER...: vox as an ordinary user. Under Wine run as root,
# that is the user of scripts/wine-user-prefix, with a Wine prefix of its
# own; the case's folder becomes its own.
DESK_USER=""
if [ "$WINE" -eq 1 ] && [ "$(id -u)" -eq 0 ]; then
  DESK_USER=voxtrim-user
  DESK_PREFIX=${VOXTRIM_USER_WINEPREFIX:-$(dirname "$BIN")/wineprefix-user}
  "$HERE/../../scripts/wine-user-prefix" "$DESK_PREFIX" || echo "could not make the ordinary user"
  DESK_HOME=$(getent passwd "$DESK_USER" | cut -d: -f6)
  chmod 711 "$ROOT"
fi
as_desk_user() {
  runuser -u "$DESK_USER" -- env -u DISPLAY HOME="$DESK_HOME" WINEPREFIX="$DESK_PREFIX" "$@"
}
vox_user() {
  if [ -z "$DESK_USER" ]; then
    vox "$@"
    return
  fi
  chown -R "$DESK_USER:" "$WORK"
  OUT="$WORK/.stdout"
  local started=${EPOCHREALTIME/./}
  as_desk_user env WINEDEBUG=-all,err+all wine "$BIN" "$@" >"$OUT" 2>"$WORK/.stderr"
  RC=$?
  echo $(((${EPOCHREALTIME/./} - started) / 1000)) >"$WORK/.run-ms"
}
# The user's Wine server stays up until the run ends, as the run's own does
# (see run.sh): one that ends between two cases can fail the next program.
if [ -n "$DESK_USER" ]; then
  (as_desk_user wineserver -p </dev/null >/dev/null 2>&1 &)
  FINISH_HOOKS+=("as_desk_user wineserver -k </dev/null >/dev/null 2>&1")
fi

# ---- Empty parameters --------------------------------------------------------

case_begin "desktop: an empty parameter is passed over where an option belongs"
desk_page page.html
vox -html page.html "" -mdash -nowait
expect_rc 1
printf '%s\n' "...processing page.html..." "$MDASH_LINES" | expect_out
grep -q "&mdash;" voxtrim.html || fail "-mdash after the empty parameter was dropped"

case_begin "desktop: an empty parameter is the value of an option that takes one"
desk_page page.html
vox "" -html page.html -edge "" -trigger "" -nowait
expect_rc 1
expect_out <<'OUT'
...edge not found at !
...-edge needs the browser's path (or ~default~)
...run check.bat (or the same command with -check) to see what to do
OUT
vox -html "" -mdash
expect_out <<'OUT'
...file  not found!
...-html needs the page's path
...run check.bat (or the same command with -check) to see what to do
...press [Enter] to continue
OUT

if [ "$WINE" -eq 1 ]; then
  # A batch file called without its parameter: "%1" is "" on the command
  # line that voxtrim.exe reads itself.
  while IFS='|' read -r -u 3 params lines; do
    case_begin "desktop: a batch file's empty %1 in $params"
    desk_page page.html
    printf '@"Z:%s" %s\r\n' "$(printf '%s' "$BIN" | tr / '\\')" "$params" >run.bat
    OUT="$WORK/.stdout"
    wine cmd /c run.bat >"$OUT" 2>/dev/null
    RC=$?
    expect_rc 1
    printf '%s\n' "${lines//;/$'\n'}" | expect_out
  done 3<<'TABLE'
-html "%1" -mdash -nowait|...file  not found!;...-html needs the page's path;...run check.bat (or the same command with -check) to see what to do
"%1" -html page.html -mdash -edge "%1" -nowait|...edge not found at !;...-edge needs the browser's path (or ~default~);...run check.bat (or the same command with -check) to see what to do
-html page.html -trigger "%1" -mdash -nowait|...processing page.html...;...found << immersive >>;...found << endimmersive >>;...1 instances of '--' replaced With '&mdash';...done
TABLE
  grep -q "&mdash;" voxtrim.html || fail "-mdash after the empty trigger was dropped"
fi

# ---- pandoc that never ends --------------------------------------------------

# pandoc_ended HOW: the stand-in that never ends (HOW: HANG, or CHILD for a
# shim whose child does the work), given two seconds; the run must say so.
pandoc_ended() {
  printf "PK" >novel.docx
  export "VOXTRIM_STANDIN_$1=$(native_path .heartbeat)" VOXTRIM_PANDOC_SECONDS=2
  vox -word "$(native_path "")" -pandoc "$PANDOC_STANDIN" -nowait
  unset "VOXTRIM_STANDIN_$1" VOXTRIM_PANDOC_SECONDS
  expect_rc 1
  expect_out <<OUT
...scanning $(native_path "")...
...converting novel.docx to voxtrim.html using pandoc.exe...
...pandoc did not finish within 2 seconds!
OUT
}

case_begin "desktop: pandoc that never ends is ended after VOXTRIM_PANDOC_SECONDS"
started=$(now_ms)
pandoc_ended HANG
took=$(($(now_ms) - started))
expect_absent voxtrim.html
# Two seconds, and a generous margin for starting (Wine) on a busy machine;
# the stand-in itself would run for a minute.
[ "$took" -ge 2000 ] && [ "$took" -lt 40000 ] || fail "the run took $took ms"
expect_exists .heartbeat
beat=$(cat .heartbeat 2>/dev/null)
sleep 0.5
[ "$(cat .heartbeat 2>/dev/null)" = "$beat" ] || fail "something pandoc started still runs"

case_begin "desktop: what pandoc started ends with it and writes nothing after the limit"
pandoc_ended CHILD
# The child would have written the page 6 seconds after its start.
sleep 8
expect_absent voxtrim.html
expect_absent .heartbeat

# ---- The closing wait --------------------------------------------------------

if [ "$WINE" -eq 1 ]; then
  # A pipe without a console window that someone sees: nobody could answer
  # the prompt, and the pipe's writer may never close it.
  case_begin "desktop: a pipe nobody sees the prompt of is not waited on"
  {
    vox -bogus
    cat >rest.txt
  } < <(printf 'first\nsecond\n')
  expect_rc 1
  expect_out <<<'...unknown option bogus!'
  printf 'first\nsecond\n' >expected.txt
  expect_same_file rest.txt expected.txt
else
  case_begin "desktop: the closing wait leaves the rest of a pipe to the next reader"
  {
    vox -bogus
    cat >rest.txt
  } < <(printf 'first\nsecond\n')
  expect_rc 1
  expect_out <<'OUT'
...unknown option bogus!
...press [Enter] to continue
OUT
  printf 'second\n' >expected.txt
  expect_same_file rest.txt expected.txt
fi

if [ "$WINE" -eq 1 ]; then
  # Started hidden by a keypad app: nobody could press Enter, so a run that
  # would wait must end at once (the launcher gives up after 60 seconds; a
  # busy machine may take many seconds to start Wine's processes).
  LAUNCH=${VOXTRIM_LAUNCH:-$(dirname "$BIN")/tests/win32_launch.exe}
  while IFS='|' read -r -u 3 how params; do
    case_begin "desktop: started $how, a run that would wait ends at once ($params)"
    desk_page page.html
    started=$(now_ms)
    # shellcheck disable=SC2086
    wine "$LAUNCH" "$how" 60 "Z:$(printf '%s' "$BIN" | tr / '\\')" $params >/dev/null 2>&1
    RC=$?
    took=$(($(now_ms) - started))
    expect_rc 1
    [ "$took" -lt 45000 ] || fail "the run took $took ms"
  done 3<<'TABLE'
no-window|-bogus
detached|-bogus
no-window|-html page.html -wait
hidden-console|-bogus
no-window-pipe|-bogus
TABLE

  case_begin "desktop: started without a console, voxtrim gives pandoc none either"
  printf "PK" >novel.docx
  VOXTRIM_STANDIN_CONSOLE=$(native_path .console) \
    wine "$LAUNCH" detached 30 "Z:$(printf '%s' "$BIN" | tr / '\\')" \
    -word "$(native_path "")" -pandoc "$PANDOC_STANDIN" -nowait >/dev/null 2>&1
  RC=$?
  expect_rc 1
  [ "$(cat .console 2>/dev/null)" = "no window" ] || fail "pandoc had: $(cat .console 2>/dev/null)"
  grep -q "Kept text" voxtrim.html 2>/dev/null || fail "voxtrim.html was not made"
fi

# ---- Deletes that fail -------------------------------------------------------

case_begin "desktop: a working file that cannot be deleted is said, and the run goes on"
desk_page page.html
echo old >voxtrim.html
echo old >voxtrim.txt
chmod a-w voxtrim.txt
vox -html page.html -cleanup
expect_rc 1
printf '%s\n' "...clean up - delete voxtrim.html" "...could not delete voxtrim.txt!" \
  "...processing page.html..." "$KEPT_LINES" | expect_out
expect_exists voxtrim.txt

case_begin "desktop: an archive that cannot be deleted is said, and the run goes on"
desk_page .page.html
desk_zip export.zip .page.html
chmod a-w export.zip
vox -gdocs "$(native_path "")" -cleanup
expect_rc 1
printf '%s\n' "...scanning $(native_path "")..." "...found export.zip" \
  "...unpack Story.html to $(native_path voxtrim.html)" "...processing..." "$KEPT_LINES" \
  "...could not delete $(native_path export.zip)!" | expect_out
expect_exists export.zip

# ---- Read-only files ---------------------------------------------------------

case_begin "desktop: a read-only page, run twice"
desk_page page.html
chmod a-w page.html
desk_keep page.html
for run in first second; do
  vox_user -html page.html -mdash -nowait
  expect_rc 1
  printf '%s\n' "...processing page.html..." "$MDASH_LINES" | expect_out
  grep -q "&mdash;" voxtrim.html || fail "the $run run left no rewritten voxtrim.html"
  expect_writable voxtrim.html
done
desk_expect_intact page.html
expect_read_only page.html

if [ "$WINE" -eq 1 ]; then
  case_begin "desktop: a read-only voxtrim.html left by an earlier run, gdocs"
  desk_page .page.html
  desk_zip export.zip .page.html
  echo "from an earlier run" >voxtrim.html
  chmod a-w voxtrim.html
  vox_user -gdocs "$(native_path "")" -nowait
  expect_rc 1
  printf '%s\n' "...scanning $(native_path "")..." "...found export.zip" \
    "...unpack Story.html to $(native_path voxtrim.html)" "...processing..." "$KEPT_LINES" |
    expect_out
  expect_writable voxtrim.html

  case_begin "desktop: a read-only voxtrim.html left by an earlier run, word"
  printf "PK" >novel.docx
  echo "from an earlier run" >voxtrim.html
  chmod a-w voxtrim.html
  vox_user -word "$(native_path "")" -pandoc "$PANDOC_STANDIN" -nowait
  expect_rc 1
  printf '%s\n' "...scanning $(native_path "")..." \
    "...converting novel.docx to voxtrim.html using pandoc.exe..." "...processing..." \
    "$KEPT_LINES" | expect_out
  expect_writable voxtrim.html
fi

# ---- Folders that refuse writes ----------------------------------------------

# vox_ordinary PARAMETER...: vox as an ordinary user on both builds: under
# Wine vox_user's; on Linux run as root, nobody's (root writes into any
# folder). The case's folder becomes the user's own. False, with nothing
# run, where there is no ordinary user to run as.
vox_ordinary() {
  if [ "$WINE" -eq 1 ] || [ "$(id -u)" -ne 0 ]; then
    vox_user "$@"
    return 0
  fi
  id nobody >/dev/null 2>&1 || return 1
  chmod 711 "$ROOT"
  # The program must be reachable: every folder above it lets others pass
  # through (only search is added, where it is missing: a clone in a
  # private temporary folder has none).
  local dir
  dir=$(dirname "$(readlink -f "$BIN")")
  while [ "$dir" != / ]; do
    [ -x "$dir" ] && ! runuser -u nobody -- test -x "$dir" && chmod o+x "$dir"
    dir=$(dirname "$dir")
  done
  chown -R nobody: "$WORK"
  OUT="$WORK/.stdout"
  runuser -u nobody -- "$BIN" "$@" >"$OUT" 2>"$WORK/.stderr"
  RC=$?
  return 0
}
no_ordinary_user() {
  CASE_FAILED=2
  echo "SKIPPED: $CASE (no ordinary user to run as)"
}

# The system's words for a folder that refuses a new file, and on Windows
# the advice said after them.
SHUT_REASON="Permission denied"
SHUT_ADVICE=""
if [ "$WINE" -eq 1 ]; then
  SHUT_REASON="Access denied"
  SHUT_ADVICE="...Windows may be protecting this folder (Controlled folder access): allow voxtrim.exe and pandoc.exe under Windows Security › Ransomware protection › Controlled folder access, or keep the manuscript outside Documents"
fi
# shut_lines LINE: the failure LINE with the reason put before its "!",
# and the advice after it.
shut_lines() {
  echo "$1: $SHUT_REASON!"
  [ -z "$SHUT_ADVICE" ] || echo "$SHUT_ADVICE"
}

# A folder where the user may read but not write, as Controlled folder
# access keeps Documents from programs it does not know: the line says why,
# and nothing is left in the folder.
case_begin "desktop: a folder that refuses writes: the copy says why"
mkdir shut
desk_page shut/page.html
chmod a-w shut
if vox_ordinary -html "$(native_path shut/page.html)" -nowait; then
  expect_rc 1
  {
    echo "...processing $(native_path shut/page.html)..."
    shut_lines "...could not copy $(native_path shut/page.html) to $(native_path shut/voxtrim.html)"
  } | expect_out
  expect_absent shut/voxtrim.html
else
  no_ordinary_user
fi
chmod u+w shut

# pandoc would only leave its page missing: voxtrim asks the folder first,
# and the stand-in (on Linux one that never ends) is not started.
case_begin "desktop: a folder that refuses writes: the working file is refused before pandoc"
mkdir shut
printf "PK" >shut/novel.docx
chmod a-w shut
if VOXTRIM_PANDOC_SECONDS=5 vox_ordinary -word "$(native_path shut/)" -pandoc "$PANDOC_STANDIN" \
  -nowait; then
  expect_rc 1
  {
    echo "...scanning $(native_path shut/)..."
    echo "...converting novel.docx to voxtrim.html using pandoc.exe..."
    shut_lines "...cannot create $(native_path shut/voxtrim.html)"
  } | expect_out
  expect_absent shut/voxtrim.html
else
  no_ordinary_user
fi
chmod u+w shut

# ---- Files held for a moment (Windows sharing rules) -------------------------

if [ "$WINE" -eq 1 ]; then
  HOLDER=${VOXTRIM_HOLD_FILE:-$(dirname "$BIN")/tests/win32_hold_file.exe}

  # await_file FILE: waits (a minute at most) until a stand-in has made FILE.
  await_file() {
    local tries=0
    until [ -e "$1" ] || [ "$tries" -gt 1200 ]; do
      tries=$((tries + 1))
      sleep 0.05
    done
    [ -e "$1" ] || fail "$1 never came"
  }

  # desk_hold FILE: another program holds FILE without sharing from now on,
  # until desk_release_after lets it go.
  desk_hold() {
    rm -f .held .release .stdout
    wine "$HOLDER" "$1" no .held .release >/dev/null 2>&1 &
    HOLDER_PID=$!
    local tries=0
    until [ -e .held ]; do
      tries=$((tries + 1))
      [ "$tries" -gt 600 ] && { fail "could not hold $1"; return; }
      sleep 0.05
    done
  }
  # desk_release_after LINE: a fifth of a second after voxtrim printed LINE,
  # the holder lets go; voxtrim meets the held file right after that line,
  # and the rest of its two seconds of retries is the margin for a busy
  # machine.
  desk_release_after() {
    (
      for _ in $(seq 1200); do
        grep -qF -- "$1" .stdout 2>/dev/null && break
        sleep 0.05
      done
      sleep 0.2
      touch .release
    ) &
    WATCHER_PID=$!
  }
  desk_done_holding() {
    touch .release
    wait "$WATCHER_PID" "$HOLDER_PID"
  }

  case_begin "desktop: a page held for a moment is copied once it is free"
  desk_page page.html
  desk_hold page.html
  desk_release_after "...processing page.html..."
  vox -html page.html -nowait
  desk_done_holding
  expect_rc 1
  printf '%s\n' "...processing page.html..." "$KEPT_LINES" | expect_out

  case_begin "desktop: an old voxtrim.html held for a moment is deleted once it is free"
  echo "from an earlier run" >voxtrim.html
  desk_hold voxtrim.html
  desk_release_after "...edge not found at missing.exe!"
  vox -html missing.html -edge missing.exe -cleanup -nowait
  desk_done_holding
  expect_rc 1
  expect_out <<'OUT'
...file missing.html not found!
...edge not found at missing.exe!
...clean up - delete voxtrim.html
...run check.bat (or the same command with -check) to see what to do
OUT
  expect_absent voxtrim.html

  case_begin "desktop: an archive held for a moment is opened once it is free"
  desk_page .page.html
  desk_zip export.zip .page.html
  desk_hold export.zip
  desk_release_after "...found export.zip"
  vox -gdocs "$(native_path "")" -cleanup -nowait
  desk_done_holding
  expect_rc 1
  printf '%s\n' "...scanning $(native_path "")..." "...found export.zip" \
    "...unpack Story.html to $(native_path voxtrim.html)" "...processing..." "$KEPT_LINES" \
    "...clean up - delete $(native_path export.zip)" | expect_out
  expect_absent export.zip

  # What a scanner does to every new file: it opens it the moment it can,
  # here for half a second, while voxtrim goes on with it.
  case_begin "desktop: a scanner holds the new voxtrim.html right after it is written"
  desk_page page.html
  wine "$HOLDER" --appears voxtrim.html no 500 .scanned .watching >/dev/null 2>&1 &
  HOLDER_PID=$!
  await_file .watching
  vox -html page.html -nowait
  wait "$HOLDER_PID"
  expect_rc 1
  printf '%s\n' "...processing page.html..." "$KEPT_LINES" | expect_out
  expect_exists .scanned

  case_begin "desktop: a scanner holds a new archive the moment it arrives"
  desk_page .page.html
  desk_zip export.part .page.html
  wine "$HOLDER" --appears export.zip no 500 .scanned .watching >/dev/null 2>&1 &
  HOLDER_PID=$!
  await_file .watching
  (
    # The download lands while voxtrim is looking for it.
    for _ in $(seq 1200); do
      grep -q "scanning" .stdout 2>/dev/null && break
      sleep 0.05
    done
    mv export.part export.zip
  ) &
  ARRIVAL_PID=$!
  vox -gdocs "$(native_path "")" -nowait
  wait "$ARRIVAL_PID" "$HOLDER_PID"
  expect_rc 1
  printf '%s\n' "...scanning $(native_path "")..." "...found export.zip" \
    "...unpack Story.html to $(native_path voxtrim.html)" "...processing..." "$KEPT_LINES" |
    expect_out
  expect_exists .scanned
fi

# ---- Archives and disks that fill up -----------------------------------------

# A zip bomb: 1 MB that unpacks to just over 1 GiB of one byte, its sizes
# only after the data (written to a pipe), so voxtrim must count as it
# unpacks. Made once for the run.
BOMB="$ROOT/bomb.zip"
if [ ! -f "$BOMB" ]; then
  /usr/bin/python3 - <<'PY' | cat >"$BOMB"
import sys, zipfile
with zipfile.ZipFile(sys.stdout.buffer, "w", zipfile.ZIP_DEFLATED) as z:
    with z.open("Story.html", "w", force_zip64=True) as entry:
        block = b"a" * (1 << 20)
        for _ in range(1025):
            entry.write(block)
PY
fi

case_begin "desktop: an archive whose page would fill the disk is stopped at 1 GiB"
cp "$BOMB" bomb.zip
keep bomb.zip
vox -gdocs "$(native_path "")" -cleanup -nowait
expect_rc 1
expect_out <<OUT
...scanning $(native_path "")...
...found bomb.zip
...unpack Story.html to $(native_path voxtrim.html)
...Story.html in $(native_path bomb.zip) is larger than 1 GiB!
OUT
expect_absent voxtrim.html
expect_intact bomb.zip

# A full disk: a small file system of its own (root mounts one; elsewhere
# the cases are skipped), with room for the page and its copy but not for
# the rewrite's scratch file, or not for the unpacked page.
small_disk() {
  mkdir -p small
  if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=512k tmpfs small 2>/dev/null; then
    CASE_FAILED=2
    echo "SKIPPED: $CASE (a small file system needs root)"
    return 1
  fi
}
big_page() {
  {
    printf '<html><head></head><body><p>&lt;&lt; immersive &gt;&gt;</p><p>'
    head -c "$2" /dev/zero | tr '\0' 'x'
    printf '</p></body></html>'
  } >"$1"
}

case_begin "desktop: the disk fills while the page is rewritten"
if small_disk; then
  big_page small/page.html 200000
  cp small/page.html page.html
  vox -html "$(native_path small/page.html)" -nowait
  expect_rc 1
  expect_out <<OUT
...processing $(native_path small/page.html)...
...could not write $(native_path small/voxtrim.html.tmp): the disk is full!
...no triggers found!
...done
OUT
  expect_absent small/voxtrim.html
  expect_absent small/voxtrim.html.tmp
  expect_same_file small/page.html page.html
  umount small
fi

case_begin "desktop: the disk fills while the page is unpacked"
if small_disk; then
  big_page page.html 700000
  desk_zip small/export.zip page.html
  keep small/export.zip
  vox -gdocs "$(native_path small/)" -cleanup -nowait
  expect_rc 1
  expect_out <<OUT
...scanning $(native_path small/)...
...found export.zip
...unpack Story.html to $(native_path small/voxtrim.html)
...could not write $(native_path small/voxtrim.html): the disk is full!
OUT
  expect_absent small/voxtrim.html
  expect_intact small/export.zip
  umount small
fi

# ---- A writer's set-up -------------------------------------------------------

if [ "$WINE" -eq 1 ]; then
  # The ordinary user's own folders in its Wine prefix.
  if [ -n "$DESK_USER" ]; then
    USER_DRIVE_C="$DESK_PREFIX/drive_c"
    USER_WINE_NAME=$DESK_USER
  else
    USER_DRIVE_C="$WINEPREFIX/drive_c"
    USER_WINE_NAME=$(id -un)
  fi
  USER_PANDOC_FOLDER="$USER_DRIVE_C/users/$USER_WINE_NAME/AppData/Local/Pandoc"
  desk_wine() { if [ -n "$DESK_USER" ]; then as_desk_user wine "$@"; else wine "$@"; fi; }
  APP_PATHS='HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\msedge.exe'

  case_begin "desktop: pandoc installed for the user alone is found without -pandoc"
  desk_page page.html
  printf 'x' >novel.docx
  mkdir -p "$USER_PANDOC_FOLDER"
  cp "$STANDIN" "$USER_PANDOC_FOLDER/pandoc.exe"
  [ -n "$DESK_USER" ] && chown -R "$DESK_USER:" "$USER_DRIVE_C/users/$USER_WINE_NAME/AppData/Local/Pandoc"
  vox_user -word "$(native_path "")" -nowait
  expect_rc 1
  expect_line "...converting novel.docx to voxtrim.html using pandoc.exe..."
  expect_line "...found << immersive >>"
  grep -q "Kept text" voxtrim.html 2>/dev/null || fail "voxtrim.html is not the stand-in's page"
  vox_user -word "$(native_path "")" -check -nowait
  expect_line "...check: pandoc C:\\users\\$USER_WINE_NAME\\AppData\\Local\\Pandoc\\pandoc.exe found: pandoc.exe 3.6 (stand-in) (time limit 120 s)"
  rm -rf "$USER_PANDOC_FOLDER"

  case_begin "desktop: a browser registered under App Paths serves -edge ~default~"
  desk_page page.html
  BROWSER_EXE=${VOXTRIM_TEST_WINDOW:-$(dirname "$BIN")/tests/win32_test_window.exe}
  desk_wine reg add "$APP_PATHS" /ve /d "\"Z:$(printf '%s' "$BROWSER_EXE" | tr / '\\')\"" /f >/dev/null 2>&1
  vox_user -html page.html -edge ~default~ -check -nowait
  expect_rc 0
  expect_line "...check: browser Z:$(printf '%s' "$BROWSER_EXE" | tr / '\\') found"
  desk_wine reg delete "$APP_PATHS" /f >/dev/null 2>&1
  # The real hand-off, in the prefix whose windows this display shows.
  wine reg add "$APP_PATHS" /ve /d "Z:$(printf '%s' "$BROWSER_EXE" | tr / '\\')" /f >/dev/null 2>&1
  VOXTRIM_TEST_TITLE="voxtrim - Browser" VOXTRIM_TEST_DELAY=200 \
    VOXTRIM_TEST_LOG=$(native_path .browser.log) VOXTRIM_TEST_STOP=$(native_path .stop) \
    vox -html page.html -edge ~default~ -nowait
  wine reg delete "$APP_PATHS" /f >/dev/null 2>&1
  touch .stop
  expect_rc 0
  expect_line "...launching Edge..."
  [ -s .browser.log ] || fail "the registered browser was not started"

  case_begin "desktop: the example batch files run the voxtrim.exe beside them from any folder"
  mkdir -p kit/examples elsewhere
  cp "$BIN" kit/voxtrim.exe
  for bat in gdocs word; do cp "$HERE/../../examples/$bat.bat" kit/examples/; done
  cd elsewhere || exit 2
  for bat in gdocs word; do
    OUT="$WORK/.stdout-$bat"
    wine cmd /c "$(native_path kit/examples/$bat.bat)" >"$OUT" 2>/dev/null
    RC=$?
    expect_rc 1
  done
  cd "$WORK" || exit 2
  # Each ran voxtrim, which said what it misses on this desk.
  grep -q '^\.\.\.edge not found at C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe!' .stdout-gdocs ||
    grep -q '^\.\.\.scanning C:\\users\\' .stdout-gdocs || fail "gdocs.bat did not run voxtrim: $(head -c 300 .stdout-gdocs)"
  grep -q '^\.\.\.folder C:\\users\\.*\\Documents\\novel\\ not found!' .stdout-word ||
    fail "word.bat did not run voxtrim on ~documents~novel\\: $(head -c 300 .stdout-word)"
fi

case_begin "desktop: pandoc and the browser found on PATH when the defaults are missing"
if [ "$WINE" -eq 0 ]; then
  mkdir bin docs && printf 'x' >docs/novel.docx
  ln -s "$(dirname "$BIN")/tests/x11_test_window" bin/microsoft-edge-stable
  ln -s /usr/bin/pandoc bin/pandoc
  PATH="$WORK/bin:$PATH" vox -word "$WORK/docs/" -edge ~default~ -check -nowait
  expect_line "...check: browser $WORK/bin/microsoft-edge-stable found"
  # The documented place comes first when it is there.
  if [ -x /usr/bin/pandoc ]; then
    grep -q "^\.\.\.check: pandoc /usr/bin/pandoc found: " "$OUT" || fail "not the documented pandoc"
  fi
fi

if [ "$WINE" -eq 1 ]; then
  LAUNCH=${VOXTRIM_LAUNCH:-$(dirname "$BIN")/tests/win32_launch.exe}
  WIN_BIN="Z:$(printf '%s' "$BIN" | tr / '\\')"

  # A launcher (Node's spawn, .NET's RedirectStandardInput) that shows the
  # batch file's console and holds a standard input pipe it never writes:
  # the prompt goes to the console itself too, and Enter typed there ends
  # the wait (the launcher types it once the prompt shows on the console's
  # screen; 124 would be a hang, 125 no prompt on the console).
  case_begin "desktop: a pipe behind a shown console: Enter typed into the console ends the wait"
  wine "$LAUNCH" console-pipe 30 "$WIN_BIN" -bogus >"$WORK/.stdout" 2>/dev/null
  RC=$?
  OUT="$WORK/.stdout"
  expect_rc 1
  expect_out <<'OUT'
...unknown option bogus!
...press [Enter] to continue
OUT

  # A batch file's "echo.|": a line on the pipe still ends the wait at once.
  case_begin "desktop: a pipe behind a shown console: a line on the pipe ends the wait"
  started=$(now_ms)
  wine "$LAUNCH" console-pipe-line 30 "$WIN_BIN" -bogus >"$WORK/.stdout" 2>/dev/null
  RC=$?
  took=$(($(now_ms) - started))
  OUT="$WORK/.stdout"
  expect_rc 1
  expect_line "...press [Enter] to continue"
  [ "$took" -lt 20000 ] || fail "the run took $took ms"

  # A batch file that sends standard output to a file ("> log.txt") while
  # its console stays the input: the prompt and the failure come to the
  # console window too, where the launcher sees the prompt and types Enter
  # (124 would be the blank window's wait for good).
  case_begin "desktop: standard output to a file: the console shows the prompt, Enter ends the wait"
  printf '@"%s" -bogus >log.txt <CON\r\n' "$WIN_BIN" >run.bat
  wine "$LAUNCH" console-pipe 30 cmd /c run.bat >"$WORK/.stdout" 2>/dev/null
  RC=$?
  expect_rc 1
  OUT="$WORK/log.txt"
  expect_out <<'OUT'
...unknown option bogus!
...press [Enter] to continue
OUT

  # Opened from Explorer: no parameters, a console of its own. The help
  # stays on screen until Enter; the launcher types it once asked.
  case_begin "desktop: a double-click shows the help and waits for Enter"
  wine "$LAUNCH" console 30 "$WIN_BIN" >/dev/null 2>&1
  RC=$?
  expect_rc 1

  # From a console window (cmd shares the console): the help, no wait, as
  # always (125: it ended without asking).
  case_begin "desktop: the help typed in a console window does not wait"
  wine "$LAUNCH" console 30 cmd /c "$WIN_BIN" >/dev/null 2>&1
  RC=$?
  expect_rc 125
fi
