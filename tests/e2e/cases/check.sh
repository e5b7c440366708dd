# -check: a dry run that says what a run with the same command line would
# find, a line a fact, each problem followed by what to do; exit code 0 when
# everything was found. It changes nothing on disk and starts nothing but
# "pandoc --version".

if [ "$WINE" -eq 1 ]; then
  CHECK_BROWSER=${VOXTRIM_TEST_WINDOW:-$(dirname "$BIN")/tests/win32_test_window.exe}
  CHECK_PANDOC=${VOXTRIM_PANDOC_STANDIN:-$(dirname "$BIN")/tests/win32_pandoc_standin.exe}
else
  CHECK_BROWSER=${VOXTRIM_TEST_WINDOW:-$(dirname "$BIN")/tests/x11_test_window}
  CHECK_PANDOC=/usr/bin/pandoc
fi
# A program path as voxtrim takes it.
as_program() {
  if [ "$WINE" -eq 1 ]; then
    printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"
  else
    printf '%s' "$1"
  fi
}

# Everything in the case folder with its size and times, for "nothing changed".
# The files of the case's folder, their sizes and times; of a folder only its
# name: -check makes the working file's place and takes it away again, which
# the folder's own times show.
folder_state() {
  find "$WORK" -mindepth 1 -path "$WORK/.*" -prune -o -type d -printf '%P/\n' -o \
    -printf '%P %s %T@ %C@\n' | sort
}

# A page of a Google Docs export with a marked section, zipped.
gdocs_zip() {
  mkdir -p "$WORK/.z" &&
    printf '<html><head></head><body><p>&lt;&lt; immersive &gt;&gt;</p><p>Chapter</p><p>&lt;&lt; endimmersive &gt;&gt;</p></body></html>' >"$WORK/.z/page.html"
  (cd "$WORK/.z" && zip -q "$1" page.html)
}

# A Word document with a marked section.
marked_docx() {
  printf '%s\n\n' 'Before' '<< immersive >>' 'Kept text' '<< endimmersive >>' >"$WORK/.doc.md"
  pandoc -o "$1" "$WORK/.doc.md"
}

case_begin "check: everything found, nothing changed, nothing started"
mkdir dl && gdocs_zip "$WORK/dl/story.zip"
echo "earlier" >dl/voxtrim.html
printf 'Siobhan = Shivawn\nCaoimhe = Keeva\n' >names.txt
before=$(folder_state)
VOXTRIM_TEST_LOG=$(native_path .browser.log) \
  vox -gdocs "$(native_path dl/)" -cleanup -edge "$(as_program "$CHECK_BROWSER")" -readaloud \
  -lexicon "$(native_path names.txt)" -check -nowait
expect_rc 0
expect_line "Voxtrim v1.08x - save 987 build 94 16/11/26 - tessel 09043x"
expect_line "...check: folder $(native_path dl/) found"
grep -q '^\.\.\.check: newest \.zip file story\.zip, saved .*, [0-9]* s ago, fresh enough' "$OUT" ||
  fail "no line on the fresh export"
expect_line "...check: browser $(as_program "$CHECK_BROWSER") found"
expect_line "...check: lexicon $(native_path names.txt) read: 2 rules"
expect_line "...check: no closing wait (-nowait)"
expect_line "...check: everything this command line needs was found"
[ "$(folder_state)" = "$before" ] || fail "the folder changed"
expect_absent .browser.log
! grep -q 'relative path\|wrong code page' "$OUT" || fail "full paths told as relative or misread"

case_begin "check: pandoc found answers with its version"
mkdir docs && word_src=$(native_path docs/) && marked_docx docs/novel.docx
vox -word "$word_src" -pandoc "$(as_program "$CHECK_PANDOC")" -check -nowait
expect_rc 0
grep -q "^\.\.\.check: pandoc $(as_program "$CHECK_PANDOC" | sed 's/[\\.]/\\&/g') found: .*pandoc.* (time limit 120 s)" "$OUT" ||
  fail "no pandoc line with its version"

case_begin "check: -changed names its memory file, and says when it has no place for one"
mkdir d && gdocs_zip "$WORK/d/a.zip"
vox -gdocs "$(native_path d/)" -changed -check -nowait
grep -q '^\.\.\.check: -changed: the memory of a is .*[0-9a-f]\{16\}\.heard - -forget clears it' "$OUT" ||
  fail "the memory file is not named"
# Wine always has a LOCALAPPDATA of its prefix.
if [ "$WINE" -eq 0 ]; then
  HOME='' XDG_STATE_HOME='' vox -gdocs "$(native_path d/)" -changed -check -nowait
  expect_rc 1
  expect_line "...check: -changed has no place to keep its memory - neither HOME nor XDG_STATE_HOME is set: set HOME"
fi

# Each row: what is wrong | what to set up | the parameters | the start of
# the line that must say so. @NAME@ stands for a path of the case (subst).
problems=(
  "missing pandoc|mkdir d; printf x >d/a.docx|-word @D@ -pandoc @NOPANDOC@|...check: pandoc not found at @NOPANDOC@ - correct the path after -pandoc"
  "missing browser|mkdir d; gdocs_zip \$WORK/d/a.zip|-gdocs @D@ -edge @NOBROWSER@|...check: browser not found at @NOBROWSER@ - correct the path after -edge"
  "an old export|mkdir d; marked_docx d/a.docx; touch -d '3 hours ago' d/a.docx|-word @D@ -pandoc @PANDOC@|3 h ago, too old (a run takes only a file of the last 20 seconds) - start voxtrim right after saving, or add -anytime"
  "no export|mkdir d|-gdocs @D@|...check: no .zip file in @DIR@ - download the document as \"Web page (.html, zipped)\" into this folder"
  "a missing folder|:|-gdocs @D@|...check: folder @DIR@ not found - give the folder"
  "a bad lexicon|mkdir d; gdocs_zip \$WORK/d/a.zip; printf 'Siobhan\n' >bad.txt|-gdocs @D@ -lexicon @LEX@|...check: lexicon @LEX@, line 1:"
  "a document of an unknown kind|printf x >notes.txt|-doc @TXT@ -pandoc @PANDOC@|...check: document @TXT@ is not of a kind voxtrim can read - name a .docx, .odt, .rtf, .md or .epub file"
  "-readaloud without -edge|mkdir d; gdocs_zip \$WORK/d/a.zip|-gdocs @D@ -readaloud|...check: -readaloud without -edge - add -edge ~default~"
)
for row in "${problems[@]}"; do
  IFS='|' read -r what setup params line <<<"$row"
  case_begin "check: $what says what to do, exit code 1, nothing changed"
  eval "$setup"
  before=$(folder_state)
  subst() {
    local t=$1
    t=${t//@NOPANDOC@/$(native_path nopandoc/pandoc.bin)}
    t=${t//@NOBROWSER@/$(native_path nobrowser.bin)}
    t=${t//@PANDOC@/$(as_program "$CHECK_PANDOC")}
    t=${t//@LEX@/$(native_path bad.txt)}
    t=${t//@TXT@/$(native_path notes.txt)}
    t=${t//@DIR@/$(native_path d/)}
    t=${t//@D@/$(native_path d/)}
    printf '%s' "$t"
  }
  # shellcheck disable=SC2046
  vox $(for p in $(subst "$params"); do printf '%s\n' "$p"; done) -check -nowait
  expect_rc 1
  expected=$(subst "$line")
  grep -qF -- "$expected" "$OUT" || fail "no line holding '$expected'"
  grep -q '^\.\.\.check: 1 problem, see above' "$OUT" || fail "not counted as one problem"
  [ "$(folder_state)" = "$before" ] || fail "the folder changed"
done

# -check names the folder it took: a folder without its final separator is
# that folder, as the run takes it.
case_begin "check: a folder named without its final separator is the folder taken"
mkdir dl && gdocs_zip "$WORK/dl/story.zip"
vox -gdocs "$(native_path dl)" -check -nowait
expect_rc 0
expect_line "...check: folder $(native_path dl/) found"
grep -q '^\.\.\.check: newest \.zip file story\.zip, saved ' "$OUT" || fail "no line on the export"

# check.bat runs a batch file as the keypad does, with VOXTRIM_CHECK=1: any
# voxtrim line becomes a check. check.bat shows what was said from a file and
# waits itself, so the run has no closing wait of its own.
case_begin "VOXTRIM_CHECK=1: the line of a run is checked, nothing started, no closing wait"
mkdir dl && gdocs_zip "$WORK/dl/story.zip"
line=(-gdocs "$(native_path dl/)" -cleanup -edge "$(as_program "$CHECK_BROWSER")" -readaloud)
before=$(folder_state)
vox "${line[@]}" -check
# The export's age may tick over between the two runs.
ageless() { tr -d '\r' | sed 's/, [0-9]* s ago, /, N s ago, /'; }
ageless <"$OUT" | grep -vxF '...press [Enter] to continue' >.checked
VOXTRIM_TEST_LOG=$(native_path .browser.log) VOXTRIM_CHECK=1 vox "${line[@]}"
expect_rc 0
expect_line "...check: everything this command line needs was found"
if ! cmp -s .checked <(ageless <"$OUT"); then
  fail "the run with VOXTRIM_CHECK=1 says (then -check):"
  diff <(ageless <"$OUT") .checked | head -20 | sed 's/^/    /'
fi
[ "$(folder_state)" = "$before" ] || fail "the folder changed"
expect_absent .browser.log

# What a batch file's line did to a path or the trigger, after its fact. A
# relative path is found from the folder voxtrim starts in, which for a
# keypad's batch file is the keypad's; cmd reading a batch file saved as
# UTF-8 in the console's old code page (437 here) delivers mojibake. Each
# row: what | the parameters (@A@: this case's folder) | the trigger | the
# exit code | the lines that follow one another ("//"), in groups ("&&").
RELATIVE="is a relative path: it depends on the folder the keypad starts the batch file in - write the full path, or"
MISREAD="read in the wrong code page - save the batch file as UTF-8 and keep chcp 65001 as its second line"
typed=(
  "relative paths|-html page.html -lexicon names.txt -noimmersive|Chapter 2|0|...check: page page.html found//...check: page.html $RELATIVE \"%~dp0page.html\" for page.html beside the batch file&&...check: lexicon names.txt read: 1 rule//...check: names.txt $RELATIVE \"%~dp0names.txt\" for names.txt beside the batch file"
  "the trigger as received|-html @A@page.html -noimmersive|Chapter 2|0|...check: -trigger as received: \"Chapter 2\"//...check: trigger \"Chapter 2\" found in paragraph 2: 1 paragraph would be read (of 2 paragraphs)"
  "accents and a curly quote as typed|-gdocs @A@Écriture@SEP@ -anytime -noimmersive|the state’s electricity|0|...check: folder @A@Écriture@SEP@ found&&...check: -trigger as received: \"the state’s electricity\"//...check: trigger \"the state’s electricity\" found in paragraph 2: 1 paragraph would be read (of 2 paragraphs)"
  "accents read in the old code page|-gdocs @A@├ëcriture@SEP@ -noimmersive|the stateΓÇÖs electricity|1|...check: folder @A@├ëcriture@SEP@ not found - give the folder, with its final @SEP@, after -gdocs//...check: ├ë in @A@├ëcriture@SEP@ is É $MISREAD//...check: -trigger as received: \"the stateΓÇÖs electricity\"//...check: ΓÇÖ in the trigger is ’ $MISREAD"
)
for row in "${typed[@]}"; do
  IFS='|' read -r what params trigger rc groups <<<"$row"
  case_begin "check: $what"
  printf '<html><head></head><body><p>Chapter 1</p><p>Chapter 2</p></body></html>' >page.html
  printf 'Siobhan = Shivawn\n' >names.txt
  mkdir -p .z Écriture
  printf '<html><head></head><body><p>x</p><p>the state&rsquo;s electricity</p></body></html>' >.z/p.html
  (cd .z && zip -q "$WORK/Écriture/story.zip" p.html)
  params=${params//@A@/$(native_path "")}
  groups=${groups//@A@/$(native_path "")}
  # shellcheck disable=SC2086
  LC_ALL=C.UTF-8 vox ${params//@SEP@/$SEP} -trigger "$trigger" -check -nowait
  expect_rc "$rc"
  groups=${groups//@SEP@/$SEP}
  expect_following "$groups"
done

# ---- The run says what -check says --------------------------------------------

# zipped_page ARCHIVE BODY-HTML: a Google Docs export whose page is the
# whole HTML given.
zipped_page() {
  mkdir -p "$WORK/.z" && printf '%s' "$2" >"$WORK/.z/Story.html"
  (cd "$WORK/.z" && zip -q "$1" Story.html)
}

CAPS='<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>&lt;&lt; immersive &gt;&gt;</P><P>One</P><P>&lt;&lt; endimmersive &gt;&gt;</P></BODY></HTML>'
NOHEAD='<html><body><p>&lt;&lt; immersive &gt;&gt;</p><p>One</p><p>&lt;&lt; endimmersive &gt;&gt;</p></body></html>'
MISSPELT='<html><head></head><body><p>&lt;&lt; Imersive &gt;&gt;</p><p>One</p><p>&lt;&lt; Endimmersive &gt;&gt;</p></body></html>'
CAPS_LINE="the page's tags are written in capital letters (<P>), which voxtrim does not read: export it again, or save it as a web page from your editor"
NOHEAD_LINE="the page has no <head>, which voxtrim needs before the text it reads: export it again, or save it as a web page from your editor"
MISSPELT_LINE="paragraph 1 holds << Imersive >>, which is no marker: type << immersive >> instead"
HINT="...run check.bat (or the same command with -check) to see what to do"
# Each row: what | the page | its source (html: a page, gdocs: an export) |
# the lines of the run that follow one another | the line that -check and
# the run share. The run keeps what it has always said.
unread=(
  "a page in capitals|$CAPS|html|...no triggers found!//...done//...$CAPS_LINE//$HINT|$CAPS_LINE"
  "an export in capitals|$CAPS|gdocs|...no triggers found!//...done//...$CAPS_LINE//$HINT|$CAPS_LINE"
  "a page without a head|$NOHEAD|html|...no triggers found!//...done//...$NOHEAD_LINE//$HINT|$NOHEAD_LINE"
  "misspelt markers|$MISSPELT|html|...found << Endimmersive >>//...no triggers found!//...done//...$MISSPELT_LINE//$HINT|$MISSPELT_LINE"
)
for row in "${unread[@]}"; do
  IFS='|' read -r what page source lines shared <<<"$row"
  case_begin "unread page: the run says what -check says of $what"
  mkdir d
  if [ "$source" = html ]; then
    printf '%s' "$page" >d/page.html
    params=(-html "$(native_path d/page.html)")
  else
    zipped_page "$WORK/d/Story.zip" "$page"
    params=(-gdocs "$(native_path d/)")
  fi
  vox "${params[@]}" -nowait
  expect_rc 1
  expect_following "$lines"
  vox "${params[@]}" -check -nowait
  expect_rc 1
  expect_line "...check: $shared"
done

case_begin "too old: the run says the age and the rule as -check says them"
mkdir d && marked_docx d/a.docx && touch -d '3 hours ago' d/a.docx
vox -word "$(native_path d/)" -pandoc "$(as_program "$CHECK_PANDOC")" -nowait
expect_rc 1
said=$(tr -d '\r' <"$OUT" | grep -A1 -xF '...file a.docx too old!' | tail -1)
expect_following "...file a.docx too old!//$said//$HINT"
vox -word "$(native_path d/)" -pandoc "$(as_program "$CHECK_PANDOC")" -check -nowait
checked=$(tr -d '\r' <"$OUT" | grep '^\.\.\.check: newest \.docx file a\.docx, ')
case $checked in
  *", 3 h ago, too old (a run takes only a file of the last 20 seconds) - start voxtrim right after saving, or add -anytime") ;;
  *) fail "-check says: $checked" ;;
esac
[ "$said" = "...${checked#...check: }" ] || fail "the run says '$said' where -check says '$checked'"

# A download that failed, or has not finished, can leave an empty .zip that
# the scan passes over: the run and -check say so after their "no .zip".
case_begin "an empty export: the run and -check say the download may not have finished"
mkdir d && : >d/Doc.zip && touch -d '1 minute ago' d/Doc.zip
EMPTY_LINE="the newest .zip, Doc.zip, is empty: the download may not have finished"
vox -gdocs "$(native_path d/)" -scanwait 1 -nowait
expect_rc 1
expect_following "...no .zip file found!//...$EMPTY_LINE//$HINT"
vox -gdocs "$(native_path d/)" -check -nowait
expect_rc 1
expect_following "...check: no .zip file in $(native_path d/) - download the document as \"Web page (.html, zipped)\" into this folder//...check: $EMPTY_LINE"

# White space is no paragraph to either: -check counts what the run's
# -changed counts of the same section.
case_begin "paragraphs of white space: -check and the run count the same paragraphs"
printf '<html><head></head><body><p>Title</p><p>&lt;&lt; immersive &gt;&gt;</p><p>One</p><p>&nbsp;</p><p> &#160; </p><p>\302\240</p><p>Two</p><p>&lt;&lt; endimmersive &gt;&gt;</p></body></html>' >page.html
vox -html "$(native_path page.html)" -changed -nowait
expect_line "...first reading of $(native_path page.html): the whole section"
sed -i 's/Two/Three/' page.html
vox -html "$(native_path page.html)" -changed -nowait
run_count=$(tr -d '\r' <"$OUT" | sed -n 's/^\.\.\.1 of \([0-9]*\) paragraphs changed since .*/\1/p')
vox -html "$(native_path page.html)" -check -nowait
check_count=$(tr -d '\r' <"$OUT" | sed -n 's/^\.\.\.check: << immersive >> found in paragraph 2, << endimmersive >> in paragraph 8: \([0-9]*\) paragraphs\? would be read (of 8 paragraphs)$/\1/p')
[ -n "$run_count" ] && [ "$run_count" = "$check_count" ] ||
  fail "the run counts '$run_count' paragraphs, -check '$check_count'"
