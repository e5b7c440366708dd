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
  expect_line "...first reading of Energy: the whole section"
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
