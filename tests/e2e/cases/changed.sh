# -changed: every good run remembers the paragraphs of its section; with
# -changed only those revised since are read, each run of them with the
# heading above it. A real Word document and a real Google Docs download,
# edited the way a writer edits between two listenings.

# shellcheck source=../hand_off_support.sh
source "$HERE/hand_off_support.sh"

# shellcheck source=../document_edits.sh
source "$HERE/document_edits.sh"

# heard_paragraphs FILE: each paragraph, heading or list item of the page
# that says something, a line each, as the read-aloud view says it.
heard_paragraphs() {
  python3 - "$1" <<'PY'
import html, re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
for m in re.finditer(r"(?s)<(p|li|h[1-6])\b[^>]*>(.*?)</\1>", text):
    said = " ".join(html.unescape(re.sub(r"<[^>]*>", "", m.group(2))).split())
    if said:
        print(said[:60])
PY
}

# The newest memory file of this run's state.
memory_file() {
  local root=$XDG_STATE_HOME
  [ "$WINE" -eq 1 ] && root=$WINEPREFIX/drive_c/users
  find "$root" -name '*.heard' -printf '%T@ %p\n' 2>/dev/null | sort -n | tail -1 | cut -d' ' -f2-
}

BIG=docx/bigfile-01.docx
MARKS="before License and Credits: << immersive >> ; before The Blog INI File: << endimmersive >>"
EDITED="$MARKS ; change Deanna Schneider added Oracle: Deanna Schneider added Oracle, and more, ; change Last but not least: Last of all ; after Because of how CF 6 sets locales: A paragraph typed in. ; delete Note - for Oracle, only version 10g"

word_run() {
  LC_ALL=C.UTF-8 vox -word "$(native_path "$1/")" -pandoc "$PANDOC_OPTION" -anytime -nowait "${@:2}"
}

case_begin "changed: the first reading reads the whole section; with nothing changed no browser starts"
if have_realdocs docx; then
  mkdir novel
  edit_copy "$REALDOCS/$BIG" novel/book.docx "$MARKS"
  word_run novel -changed
  expect_rc 1
  expect_line "...first reading of $(native_path novel/book.docx): the whole section"
  [ "$(heard_paragraphs novel/voxtrim.html | wc -l)" -gt 30 ] || fail "the whole section was not read"
  memory=$(memory_file)
  [ -n "$memory" ] || fail "nothing was remembered"
  [ -n "$memory" ] && grep -qi "license" "$memory" && fail "the memory holds words of the document"
  word_run novel -changed -check
  grep -q "^\.\.\.check: -changed: the last reading of $(native_path novel/book.docx | sed 's/[\\.]/\\&/g'), on [0-9/]* [0-9:]*, had [0-9]* paragraphs" "$OUT" ||
    fail "-check does not say what is remembered: $(tr -d '\r' <"$OUT")"
  browse voxtrim 0 -word "$(native_path novel/)" -pandoc "$PANDOC_OPTION" -anytime -nowait \
    -edge "$EDGE" -readaloud -changed
  expect_rc 1
  grep -q '^\.\.\.nothing changed since the last reading on [0-9/]* [0-9:]*!' "$OUT" ||
    fail "no 'nothing changed' line: $(tr -d '\r' <"$OUT")"
  grep -q launching "$OUT" && fail "the browser was started"
  expect_no_browser
fi

case_begin "changed: two edited paragraphs, one inserted, one deleted: those heard, each with its heading"
if have_realdocs docx; then
  mkdir novel
  edit_copy "$REALDOCS/$BIG" novel/book.docx "$MARKS"
  word_run novel
  expect_rc 1
  edit_copy "$REALDOCS/$BIG" novel/book.docx "$EDITED"
  word_run novel -changed -mdash
  expect_rc 1
  grep -q '^\.\.\.3 of [0-9]* paragraphs changed since the last reading on ' "$OUT" ||
    fail "no '3 of' line: $(tr -d '\r' <"$OUT")"
  heard_paragraphs novel/voxtrim.html >.heard
  # Each line heard begins as the one expected.
  printf '%s\n' "License and Credits" "Deanna Schneider added Oracle, and more, and Query" \
    "BlueDragon Notes" "Last of all - I believe there is an issue" \
    "ColdFusion 6 Notes" "A paragraph typed in." >.expected-heard
  if [ "$(wc -l <.heard)" != 6 ] || paste -d '\t' .expected-heard .heard | awk -F '\t' 'index($2, $1) != 1 { bad = 1 } END { exit !bad }'; then
    fail "heard (expected, then heard):"
    diff .expected-heard .heard | sed 's/^/    /'
  fi
  # Only what changed is new to the memory: the same again changes nothing.
  word_run novel -changed
  expect_rc 1
  grep -q '^\.\.\.nothing changed since' "$OUT" || fail "the second -changed run read again"
fi

case_begin "changed: a lexicon alone changes nothing; a failed run leaves the memory of the last good one"
if have_realdocs docx; then
  mkdir novel
  printf 'BlogCFC = Blog C F C\n' >one.txt
  printf 'Oracle = Oracle database\n' >two.txt
  edit_copy "$REALDOCS/$BIG" novel/book.docx "$MARKS"
  word_run novel -lexicon "$(native_path one.txt)"
  expect_rc 1
  word_run novel -lexicon "$(native_path two.txt)" -changed
  expect_rc 1
  grep -q '^\.\.\.nothing changed since' "$OUT" || fail "a lexicon counted as a change"
  edit_copy "$REALDOCS/$BIG" novel/book.docx "$EDITED"
  printf 'not a program\n' >not-a-browser.exe
  chmod -x not-a-browser.exe
  word_run novel -edge "$(native_path not-a-browser.exe)"
  expect_rc 1
  grep -q '^\.\.\.could not start' "$OUT" || fail "the browser did start: $(tr -d '\r' <"$OUT")"
  word_run novel -changed
  grep -q '^\.\.\.3 of [0-9]* paragraphs changed since' "$OUT" ||
    fail "the failed run was remembered: $(tr -d '\r' <"$OUT")"
fi

case_begin "changed: a second download \"Doc (1).zip\" is the same document; a broken memory reads the whole section"
if have_realdocs gdocs-zip; then
  edit_copy "$REALDOCS/gdocs-zip/Energy.zip" "Energy.zip" "before Principles: << immersive >>"
  vox -gdocs "$(native_path "")" -anytime -nowait -cleanup
  expect_rc 1
  expect_absent Energy.zip
  edit_copy "$REALDOCS/gdocs-zip/Energy.zip" "Energy (1).zip" "before Principles: << immersive >>"
  vox -gdocs "$(native_path "")" -anytime -nowait -changed
  expect_rc 1
  grep -q '^\.\.\.nothing changed since' "$OUT" || fail "Energy (1).zip is another document: $(tr -d '\r' <"$OUT")"
  printf 'voxtrim heard 1\nwhen 1\n' >"$(memory_file)"
  vox -gdocs "$(native_path "")" -anytime -nowait -changed
  expect_rc 1
  expect_line "...the memory of Energy could not be read: the whole section"
  vox -gdocs "$(native_path "")" -anytime -nowait -changed
  grep -q '^\.\.\.nothing changed since' "$OUT" || fail "the broken memory was not replaced"
fi

case_begin "changed: through markdown, the edits heard with their headings"
if have_realdocs docx; then
  mkdir novel
  edit_copy "$REALDOCS/$BIG" novel/book.docx "$MARKS"
  word_run novel -markdown
  expect_rc 1
  edit_copy "$REALDOCS/$BIG" novel/book.docx "$EDITED"
  word_run novel -markdown -changed
  expect_rc 1
  grep -q '^\.\.\.3 of [0-9]* paragraphs changed since the last reading on ' "$OUT" ||
    fail "no '3 of' line: $(tr -d '\r' <"$OUT")"
  # What is left: the three headings and the three paragraphs, one line each.
  python3 - novel/voxtrim.txt >.heard <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read().replace("\r", "")
for block in re.split(r"\n\s*\n", text):
    said = re.sub(r"^#+ ", "", " ".join(block.split()))
    if said not in ("", "."):
        print(said[:40])
PY
  printf '%s\n' "License and Credits" "Deanna Schneider added Oracle, and more," \
    "BlueDragon Notes" "Last of all ... I believe there is an issu" \
    "ColdFusion 6 Notes" "A paragraph typed in." | cut -c1-40 >.expected-heard
  diff .expected-heard .heard >/dev/null || { fail "heard (expected, then heard):"; diff .expected-heard .heard | sed 's/^/    /'; }
fi

# ---- The memory's place, its identity, its messages -------------------------

# The folder of the memories: this run's state folder, or under Wine the
# local application data of this run's prefix.
heard_folder() {
  if [ "$WINE" -eq 1 ]; then
    local user
    for user in "$WINEPREFIX"/drive_c/users/*/AppData/Local; do
      case $user in */Public/*) continue ;; esac
      printf '%s/voxtrim/heard' "$user"
      return
    done
  else
    printf '%s/voxtrim/heard' "$XDG_STATE_HOME"
  fi
}

# page_run PAGE ARGS...: an -html run on PAGE (a path in the case folder).
page_run() { vox -html "$(native_path "$1")" -nowait "${@:2}"; }

case_begin "changed: a memory that cannot be written is said; the run goes on, and -changed reads it all again"
marked_page page.html
heard=$(heard_folder)
[ -e "$heard" ] && mv "$heard" "$heard.away"
mkdir -p "$(dirname "$heard")"
printf 'a file where the folder belongs\n' >"$heard"
page_run page.html
expect_rc 1
expect_exists voxtrim.html
grep -q "Chapter one" voxtrim.html || fail "the page was not written"
grep -q '^\.\.\.could not remember this reading (.\+): the next -changed reads it again'$'\r''$' "$OUT" ||
  fail "no warning: $(tr -d '\r' <"$OUT")"
grep -q '^\.\.\.done'$'\r''$' "$OUT" || fail "the run did not go on: $(tr -d '\r' <"$OUT")"
page_run page.html -changed
expect_line "...first reading of $(native_path page.html): the whole section"
rm -f "$heard"
[ -e "$heard.away" ] && mv "$heard.away" "$heard"
page_run page.html -changed
grep -q 'could not remember' "$OUT" && fail "still not remembered: $(tr -d '\r' <"$OUT")"
page_run page.html -changed
grep -q '^\.\.\.nothing changed since' "$OUT" || fail "not remembered once it could be: $(tr -d '\r' <"$OUT")"

case_begin "changed: a memory cut short, empty, of random bytes, of an older kind, or a folder is no first reading"
marked_page page.html
page_run page.html
while IFS='|' read -r -u 3 what damage; do
  memory=$(memory_file)
  [ -n "$memory" ] || { fail "$what: nothing was remembered"; break; }
  rm -rf "$memory"
  case $damage in
    folder) mkdir "$memory" ;;
    *)
      # The bytes are written as printf escapes.
      # shellcheck disable=SC2059
      printf "$damage" >"$memory"
      ;;
  esac
  page_run page.html -changed
  expect_rc 1
  [ "$(grep -c 'the whole section' "$OUT")" = 1 ] &&
    grep -qxF "...the memory of $(native_path page.html) could not be read: the whole section"$'\r' "$OUT" ||
    fail "$what: $(tr -d '\r' <"$OUT")"
  if [ "$damage" = folder ]; then
    grep -q '^\.\.\.could not remember this reading (' "$OUT" || fail "$what: no warning"
    rmdir "$memory"
    page_run page.html
  fi
  page_run page.html -changed
  grep -q '^\.\.\.nothing changed since' "$OUT" || fail "$what: not replaced: $(tr -d '\r' <"$OUT")"
done 3<<'DAMAGES'
cut short|voxtrim heard 3\nwhen 17\nparagraphs 2\n12345678
empty|
random bytes|\211PNG\r\n\032\n\000\001\377\376
an older kind|voxtrim heard 2\nwhen 5\nparagraphs 1\n0000000000000001\n
a folder in its place|folder
DAMAGES

case_begin "changed: a run that keeps nothing says no first reading before its failure"
marked_page page.html
printf '<html><head><title>t</title></head><body><p>No markers at all.</p></body></html>' >plain.html
for run in "page.html -noimmersive" "plain.html"; do
  # shellcheck disable=SC2086
  page_run $run -changed
  expect_rc 1
  expect_line "...no triggers found!"
  grep -q 'the whole section' "$OUT" && fail "$run: $(tr -d '\r' <"$OUT")"
done
# The line of a run that does keep text comes once it is known, before the hand-off.
page_run page.html -changed
expect_out <<OUT
...processing $(native_path page.html)...
...found << immersive >>
...found << endimmersive >>
...done
...first reading of $(native_path page.html): the whole section
OUT

case_begin "changed: no HOME and no XDG_STATE_HOME: no memory, said once, the whole section"
if [ "$WINE" -eq 1 ]; then
  # Wine sets LOCALAPPDATA for every program it starts.
  CASE_FAILED=2
  echo "SKIPPED: $CASE (under Wine LOCALAPPDATA is always set)"
else
  marked_page page.html
  for round in 1 2; do
    OUT=$WORK/.stdout
    env -u HOME -u XDG_STATE_HOME "$BIN" -html "$(native_path page.html)" -changed -nowait >"$OUT" 2>"$WORK/.stderr"
    RC=$?
    expect_rc 1
    [ "$(grep -c 'the whole section' "$OUT")" = 1 ] ||
      fail "round $round: $(tr -d '\r' <"$OUT")"
    expect_line "...-changed has no place to keep its memory (set HOME): the whole section"
  done
fi

case_begin "changed: one page however its path is written"
mkdir a b
marked_page a/path.html
page_run a/path.html
expect_rc 1
spellings=("a${SEP}path.html" ".${SEP}a${SEP}path.html" "a${SEP}${SEP}path.html" "b${SEP}..${SEP}a${SEP}path.html")
# Windows does not tell names apart by their letter case.
[ "$WINE" -eq 1 ] && spellings+=("A${SEP}PATH.HTML")
for typed in "${spellings[@]}"; do
  vox -html "$typed" -changed -nowait
  expect_rc 1
  grep -q '^\.\.\.nothing changed since' "$OUT" || fail "$typed is another document: $(tr -d '\r' <"$OUT")"
done
(cd a && vox -html path.html -changed -nowait)
grep -q '^\.\.\.nothing changed since' "$OUT" || fail "path.html in a is another document: $(tr -d '\r' <"$OUT")"

case_begin "changed: -forget alone forgets and does nothing else; with -changed the whole section again"
marked_page page.html
page_run page.html
keep voxtrim.html
page_run page.html -forget
expect_rc 1
expect_out <<OUT
...forgot what was heard of $(native_path page.html)
OUT
expect_intact voxtrim.html
page_run page.html -forget
expect_out <<OUT
...nothing remembered of $(native_path page.html)
OUT
page_run page.html
page_run page.html -changed -forget
expect_rc 1
expect_lines=("...forgot what was heard of $(native_path page.html)" "...processing $(native_path page.html)...")
[ "$(tr -d '\r' <"$OUT" | head -2)" = "$(printf '%s\n' "${expect_lines[@]}")" ] ||
  fail "not forgotten first: $(tr -d '\r' <"$OUT")"
expect_line "...first reading of $(native_path page.html): the whole section"
page_run page.html -changed
grep -q '^\.\.\.nothing changed since' "$OUT" || fail "not remembered afresh: $(tr -d '\r' <"$OUT")"
# A folder source: each of its documents, a Google Docs export by its name.
mkdir dl
printf '<html><head><title>t</title></head><body><p>&lt;&lt; immersive &gt;&gt;</p><p>Energy</p></body></html>' >dl/Energy.html
(cd dl && zip -q Energy.zip Energy.html && cp Energy.zip "Energy (1).zip")
vox -gdocs "$(native_path dl/)" -anytime -nowait
vox -gdocs "$(native_path dl/)" -forget
expect_out <<OUT
...forgot what was heard of Energy
OUT

case_begin "changed: nothing changed is no failure to wait for; -cleanup takes the export it read, the page stays"
printf '<html><head><title>t</title></head><body><p>&lt;&lt; immersive &gt;&gt;</p><p>One.</p><p>&lt;&lt; endimmersive &gt;&gt;</p></body></html>' >Doc.html
zip -q Doc.zip Doc.html
vox -gdocs "$(native_path "")" -anytime -nowait -cleanup
expect_rc 1
expect_absent Doc.zip
keep voxtrim.html
zip -q "Doc (1).zip" Doc.html
vox -gdocs "$(native_path "")" -anytime -cleanup -changed
expect_rc 1
grep -q '^\.\.\.nothing changed since' "$OUT" || fail "no 'nothing changed': $(tr -d '\r' <"$OUT")"
expect_line "...clean up - delete $(native_path "")Doc (1).zip"
grep -q 'press \[Enter\]' "$OUT" && fail "waited for Enter: $(tr -d '\r' <"$OUT")"
expect_absent "Doc (1).zip"
expect_intact voxtrim.html
expect_absent voxtrim.html.last

# ---- One run at a time --------------------------------------------------------

# run_into NAME ARGS...: voxtrim as vox runs it, for a run in the
# background: its output in NAME.out, its exit code in NAME.rc.
run_into() {
  local name=$1
  shift
  if [ "$WINE" -eq 1 ]; then
    wine_run "$BIN" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"
  else
    "$BIN" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"
  fi
  echo $? >"$WORK/$name.rc"
}

# await_file FILE: waits until FILE exists, a minute at most.
await_file() {
  local tries=0
  until [ -e "$1" ] || [ "$tries" -ge 1200 ]; do
    tries=$((tries + 1))
    sleep 0.05
  done
  [ -e "$1" ]
}

# await_opens FILE COUNT READY: waits until FILE has been opened COUNT
# times (a minute at most), counting from when READY appears; false when
# it was not.
await_opens() {
  python3 - "$@" <<'PY'
import ctypes, os, select, struct, sys, time
path, count, ready = sys.argv[1], int(sys.argv[2]), sys.argv[3]
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK)
folder, name = os.path.split(path)
if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), 0x20) < 0:  # IN_OPEN
    sys.exit(2)
open(ready, "w").close()
seen, end = 0, time.monotonic() + 60
while seen < count and time.monotonic() < end:
    if not select.select([fd], [], [], 0.5)[0]:
        continue
    data, at = os.read(fd, 65536), 0
    while at < len(data):
        _, _, _, length = struct.unpack_from("iIII", data, at)
        if data[at + 16:at + 16 + length].rstrip(b"\0").decode() == name:
            seen += 1
        at += 16 + length
sys.exit(0 if seen >= count else 1)
PY
}

# A Word document with one marked section, written by pandoc.
lock_docx() {
  printf '%s\n\n' 'Before' '<< immersive >>' 'Kept text' '<< endimmersive >>' >"$WORK/.doc.md"
  pandoc -o "$1" "$WORK/.doc.md"
}

case_begin "changed: a second run in the folder waits for the first to end, then runs; one page, the first's"
mkdir novel alone
lock_docx novel/book.docx
cp novel/book.docx alone/book.docx
word_run alone
expect_rc 1
runs=(-word "$(native_path novel/)" -pandoc "$PANDOC_OPTION" -anytime -nowait -changed)
PANDOC_SHIM_HOLD=$WORK/.go run_into .first "${runs[@]}" &
first=$!
await_file .go.held || fail "the first run's pandoc never started"
await_opens "$WORK/novel/voxtrim.lock" 2 .watching &
watcher=$!
await_file .watching
run_into .second "${runs[@]}" &
second=$!
# Tried twice: it was kept out once at least.
wait "$watcher" || fail "the second run did not wait for the lock"
[ -s .second.out ] && fail "the second run went on while the first worked: $(tr -d '\r' <.second.out)"
: >.go
wait "$first"
wait "$second"
[ "$(cat .first.rc)" = 1 ] && grep -qxF "...first reading of $(native_path novel/book.docx): the whole section"$'\r' .first.out ||
  fail "the first run: $(tr -d '\r' <.first.out)"
[ "$(cat .second.rc)" = 1 ] && grep -q '^\.\.\.nothing changed since' .second.out ||
  fail "the second run: $(tr -d '\r' <.second.out)"
expect_same_file novel/voxtrim.html alone/voxtrim.html
expect_absent novel/voxtrim.lock
expect_absent novel/voxtrim.html.last
