# A writer's first hour: the package explains itself (its README.txt, whose
# voxtrim and batch-file lines run as written against the package layout),
# every stumble on the command line gets a word on screen, and -check looks
# inside the document.

# ---- Hints after a mistake --------------------------------------------------

# Each row: what | the parameters | the lines that must follow one another
# in the output, "//" between them. @D@ is a folder of the case that exists.
hints=(
  "a misspelt option|-gdoc @D@ -nowait|...unknown option gdoc! (did you mean -gdocs?)"
  "a misspelt option without dashes|gdocs @D@ readalound|...unknown option readalound! (did you mean readaloud?)"
  "one dash too many|---html @D@p.html -nowait|...unknown option -html! (type one dash: -html)"
  "a hyphen made an en dash|-gdocs @D@ –anytime -nowait|...unknown option –anytime! (option flag enforced, see help) (type a plain hyphen: -anytime)"
  "a hyphen made an em dash|—anytime -gdocs @D@|...unknown option —anytime! (type a plain hyphen: -anytime)"
  "a path with spaces unquoted|-word @D@My Documents\\novel\\ -nowait|...unknown option Documents\\novel\\! (option flag enforced, see help)//...put a path with spaces in double quotes"
  "-edge followed by an option|-html @D@p.html -edge -readaloud -nowait|...edge not found at -readaloud!//...-edge needs the browser's path (or ~default~)//...run check.bat (or the same command with -check) to see what to do"
  "a placeholder in capitals|-gdocs ~Downloads~ -nowait|...folder ~Downloads~ not found!//...placeholders are written in small letters: ~downloads~//...run check.bat (or the same command with -check) to see what to do"
  "a placeholder in capitals, checked|-gdocs ~Downloads~ -check -nowait|...check: folder ~Downloads~ not found - give the folder, with its final @SEP@, after -gdocs//...placeholders are written in small letters: ~downloads~"
  "no export|-gdocs @D@ -nowait|...no .zip file found!//...run check.bat (or the same command with -check) to see what to do"
  "no markers|-html @D@p.html -nowait|...no triggers found!"
)
for row in "${hints[@]}"; do
  IFS='|' read -r what params lines <<<"$row"
  case_begin "hint: $what"
  mkdir d && printf '<html><head></head><body><p>Text</p></body></html>' >d/p.html
  params=${params//@D@/$(native_path d)$SEP}
  lines=${lines//@SEP@/$SEP}
  # Word splitting is the point: the row is a command line as typed. Wine
  # turns the parameters into UTF-16 by the locale's character set.
  # shellcheck disable=SC2086
  LC_ALL=C.UTF-8 vox $params -scanwait 1
  expect_following "$lines"
done

# ---- -check looks inside the document ---------------------------------------

if [ "$WINE" -eq 1 ]; then
  LOOK_PANDOC=${VOXTRIM_PANDOC_STANDIN:-$(dirname "$BIN")/tests/win32_pandoc_standin.exe}
  LOOK_PANDOC="Z:$(printf '%s' "$LOOK_PANDOC" | tr / '\\')"
else
  LOOK_PANDOC=/usr/bin/pandoc
fi

# Everything in the case folder with its size and times, for "nothing changed".
# Of a folder only its name: -check makes the working file's place and takes
# it away again, which the folder's own times show.
look_state() {
  find "$WORK" -mindepth 1 -path "$WORK/.*" -prune -o -type d -printf '%P/\n' -o \
    -printf '%P %s %T@ %C@\n' | sort
}

# look_zip ARCHIVE ENTRY BODY: an archive whose first entry ENTRY is a page
# with the paragraphs of BODY.
look_zip() {
  mkdir -p "$WORK/.z/$(dirname "$2")"
  printf '<html><head><title>t</title></head><body>%s</body></html>' "$3" >"$WORK/.z/$2"
  (cd "$WORK/.z" && zip -q "$1" "$2")
}

P_START='<p>&lt;&lt; immersive &gt;&gt;</p>'
P_END='<p>&lt;&lt; endimmersive &gt;&gt;</p>'
# Each row: what | the body of the export's page | the exit code | the line.
looks=(
  "a marked export|<p>Title</p>$P_START<p>One</p><h2>Two</h2>$P_END<p>Notes</p>|0|...check: << immersive >> found in paragraph 2, << endimmersive >> in paragraph 5: 2 paragraphs would be read (of 6 paragraphs)"
  "an unmarked export|<p>One</p><p>Two</p>|1|...check: no << immersive >> found (of 2 paragraphs): a run would read nothing - type << immersive >> before the part to hear and << endimmersive >> after it, each as a paragraph of its own (or name a phrase of its first paragraph with -trigger \"<text>\")"
  "a start without an end|<p>One</p>$P_START<p>Two</p>|0|...check: << immersive >> in paragraph 2 has no << endimmersive >> after it: reading goes on to the end of the document"
  "a near miss|<p>&lt;&lt; imersive &gt;&gt;</p><p>Two</p>$P_END|1|...check: paragraph 1 holds << imersive >>, which is no marker: type << immersive >> instead"
  "a start marker cut short|<p><span>&lt;&lt; immersive</span></p><p>Two</p>$P_END|1|...check: paragraph 1 holds << immersive, which is no marker: type << immersive >> instead"
)
for row in "${looks[@]}"; do
  IFS='|' read -r what body rc line <<<"$row"
  case_begin "check inside: $what"
  mkdir dl && look_zip "$WORK/dl/story.zip" story.html "$body"
  before=$(look_state)
  vox -gdocs "$(native_path dl/)" -check -nowait
  expect_rc "$rc"
  expect_line "$line"
  [ "$(look_state)" = "$before" ] || fail "the folder changed"
done

case_begin "check inside: a zip that is no export"
mkdir dl
mkdir -p .z/voxtrim && printf 'MZ' >.z/voxtrim/voxtrim.exe && (cd .z && zip -q "$WORK/dl/voxtrim-1.0-win64.zip" voxtrim/voxtrim.exe)
before=$(look_state)
vox -gdocs "$(native_path dl/)" -check -nowait
expect_rc 1
expect_line '...check: voxtrim-1.0-win64.zip begins with voxtrim/voxtrim.exe, not with a page: this zip is not a Google Docs "Web page (.html, zipped)" download - in Google Docs choose File, Download, "Web page (.html, zipped)"'
[ "$(look_state)" = "$before" ] || fail "the folder changed"

case_begin "check inside: a Word document through pandoc, the folder unchanged"
mkdir docs
printf '%s\n\n' 'Before' '<< immersive >>' 'Kept text' '<< endimmersive >>' >.doc.md
pandoc -o docs/novel.docx .doc.md
before=$(look_state)
vox -word "$(native_path docs/)" -pandoc "$LOOK_PANDOC" -check -nowait
expect_rc 0
expect_line "...check: << immersive >> found in paragraph 2, << endimmersive >> in paragraph 4: 1 paragraph would be read (of 4 paragraphs)"
[ "$(look_state)" = "$before" ] || fail "the folder changed"

case_begin "check inside: a page with a trigger"
printf '<html><head></head><body><p>Chapter 1</p><p>x</p><p>Chapter 2</p><p>y</p></body></html>' >page.html
vox -html "$(native_path page.html)" -noimmersive -trigger "Chapter 2" -check -nowait
expect_rc 0
expect_line '...check: trigger "Chapter 2" found in paragraph 3: 2 paragraphs would be read (of 4 paragraphs)'

# ---- The package's read-me --------------------------------------------------

REPO_ROOT=$(cd "$HERE/../.." && pwd)
# A fresh copy of the package for each case, as scripts/stage-package lays
# it out, with this build's program.
stage_package() {
  mkdir -p "$WORK/pkg"
  "$REPO_ROOT/scripts/stage-package" "$BIN" "$WORK/pkg" || fail "stage-package failed"
}

case_begin "package: README.txt for writers, CR LF, and what the help names is there"
stage_package
readme=pkg/README.txt
lines=$(wc -l <"$readme")
crlf=$(grep -c $'\r$' "$readme")
[ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "$crlf of $lines lines of README.txt end in CR LF"
for file in MANUAL.md check.bat examples/gdocs.bat examples/word.bat examples/lexicon.txt examples/story.html; do
  expect_exists "pkg/$file"
  # Each file of the package that a writer needs is named in the read-me.
  grep -qF "$(basename "$file")" "$readme" || fail "README.txt does not name $file"
done
vox -help
for named in $(tr -d '\r' <"$OUT" | sed -n '/^See also:/,/^$/p' | grep -o '[A-Za-z.-]*\.\(md\|txt\|bat\)'); do
  expect_exists "pkg/$named"
done

# The lines a writer types: those of README.txt and of the lexicon's header
# that start with voxtrim, check.bat or a batch file of examples\, each run
# in the package folder as written (under Linux with / for \; batch files
# only under Wine). System commands (PowerShell's) are not run here.
readme_lines() {
  {
    tr -d '\r' <"$REPO_ROOT/package/README.txt" | sed -n 's/^ \{4\}\(voxtrim .*\|check\.bat.*\|examples\\[a-z]*\.bat.*\)$/\1/p'
    tr -d '\r' <"$REPO_ROOT/examples/lexicon.txt" | sed -n 's/^;.*[: ]  \(voxtrim .*\)$/\1/p'
  } | sort -u
}
[ "$(readme_lines | wc -l)" -ge 3 ] || { case_begin "package: the read-me's lines"; fail "found only: $(readme_lines)"; }
while IFS= read -r -u 3 line; do
  case $line in
    *.bat*) [ "$WINE" -eq 1 ] || continue ;;
  esac
  case_begin "package: the read-me's line: $line"
  stage_package
  mkdir -p home-docs
  OUT="$WORK/.stdout"
  if [ "$WINE" -eq 1 ]; then
    (cd pkg && wine cmd /c "$line" >"$OUT" 2>"$WORK/.stderr")
  else
    (cd pkg && eval "./${line//\\//}" >"$OUT" 2>"$WORK/.stderr")
  fi
  RC=$?
  tr -d '\r' <"$OUT" >.lines
  grep -q '^\.\.\.' .lines || fail "nothing from voxtrim: $(head -c 300 .lines)"
  if grep -q 'unknown option\|examples.* not found\|story.html not found\|lexicon.txt not found\|not found!$' .lines; then
    fail "a line of the read-me does not run as written:"$'\n'"$(head -20 .lines)"
  fi
  case $line in
    check.bat* | *-check*)
      grep -q '^\.\.\.check: \(everything this command line needs was found\|[0-9]* problems\?, see above\)$' .lines ||
        fail "no closing line of -check:"$'\n'"$(head -20 .lines)"
      ;;
  esac
  case $line in
    *-html*story.html*)
      grep -q 'found in paragraph 3, << endimmersive >> in paragraph 10' .lines ||
        [ -f pkg/examples/voxtrim.html ] || fail "the example page was not read: $(head -c 300 .lines)"
      ;;
  esac
  case $line in
    *-lexicon*)
      # The example lexicon holds names of the example page.
      grep -qx '\.\.\.lexicon: [1-9][0-9]* replacements\?' .lines || fail "no lexicon line: $(head -c 300 .lines)"
      ;;
  esac
done 3< <(readme_lines)

# ---- check.bat runs the batch file as the keypad does ------------------------

# Under Wine only: cmd runs the batch files. Wine's cmd reads every batch
# file in the console's old code page (437), chcp 65001 or not, as Windows'
# cmd does without that line: what the line itself mends shows only on
# Windows.
if [ "$WINE" -eq 1 ]; then
  STAND_IN=${VOXTRIM_TEST_WINDOW:-$(dirname "$BIN")/tests/win32_test_window.exe}
  STAND_IN="Z:$(printf '%s' "$STAND_IN" | tr / '\\')"
  # check_bat FOLDER BATCH: the case's check.bat started in FOLDER on BATCH;
  # output in $OUT, exit code in $RC.
  check_bat() {
    OUT="$WORK/.stdout"
    (cd "$1" && wine cmd /c "$(native_path pkg/check.bat)" "$2" >"$OUT" 2>"$WORK/.stderr")
    RC=$?
  }
  # The first line of a batch file that runs voxtrim.
  voxtrim_line_of() {
    tr -d '\r' <"$1" | grep -iv '^\(@echo\|chcp\|rem \|setlocal\|set \|if \)' | grep -m1 -i voxtrim
  }
  NOT_RUN="starts was not found:"
  QUOTE_IT='...write the program'"'"'s path in double quotes ("%VOXTRIM%", a path with spaces breaks without them); %~dp0 is the batch file'"'"'s own folder, so a copy moved elsewhere must name voxtrim.exe by its full path, for example "C:\Users\<you>\voxtrim\voxtrim.exe"'
  RELATIVE='is a relative path: it depends on the folder the keypad starts the batch file in - write the full path, or'
  MISREAD='read in the wrong code page - save the batch file as UTF-8 and keep chcp 65001 as its second line'
  # The example lexicon's rules: its lines that are neither empty nor comments.
  RULES=$(tr -d '\r' <"$REPO_ROOT/examples/lexicon.txt" | grep -cv '^[[:space:]]*\(;\|$\)')
  LEXICON_READ="...check: lexicon @W@pkg\\examples\\lexicon.txt read: $RULES rules"
  # Each row: what | a shell line that makes the batch file (in the case
  # folder; the package is pkg) | the batch file given to check.bat | the
  # lines that follow one another ("//"), in groups ("&&"). @W@ is the
  # case's folder as Windows names it, @LINE@ the batch file's voxtrim line.
  # check.bat is started in the package's folder, where a relative path or
  # a bare voxtrim would be found: it must not be fooled by that, since the
  # keypad starts the batch file elsewhere.
  batches=(
    "the package's gdocs.bat|:|gdocs.bat|$LEXICON_READ"
    "a copy moved to the Desktop|mkdir Desktop && cp pkg/examples/gdocs.bat Desktop/|@W@Desktop\\gdocs.bat|...check.bat: the program that this line of @W@Desktop\\gdocs.bat $NOT_RUN//    @LINE@//$QUOTE_IT"
    "an unquoted %VOXTRIM% under a folder with spaces|mkdir 'My Tools' && cp -r pkg 'My Tools/' && sed -i 's/^\"%VOXTRIM%\"/%VOXTRIM%/' 'My Tools/pkg/examples/gdocs.bat'|@W@My Tools\\pkg\\examples\\gdocs.bat|...check.bat: the program that this line of @W@My Tools\\pkg\\examples\\gdocs.bat $NOT_RUN//    @LINE@//$QUOTE_IT"
    "a bare voxtrim line from the manual|printf '@echo off\r\nvoxtrim -gdocs ~downloads~ -cleanup -mdash -edge ~default~ -readaloud\r\n' >pkg/examples/bare.bat|bare.bat|...check.bat: the program that this line of @W@pkg\\examples\\bare.bat $NOT_RUN//    @LINE@//$QUOTE_IT"
    "a relative lexicon|sed 's/-lexicon \"%~dp0lexicon.txt\"/-lexicon examples\\\\lexicon.txt/' pkg/examples/gdocs.bat >pkg/examples/mine.bat|mine.bat|...check: lexicon examples\\lexicon.txt not found - correct the file or the path after -lexicon (one rule a line: written = spoken)//...check: examples\\lexicon.txt $RELATIVE \"%~dp0lexicon.txt\" for lexicon.txt beside the batch file"
    "saved as UTF-8 with BOM|{ printf '\357\273\277'; cat pkg/examples/gdocs.bat; } >pkg/examples/bom.bat|bom.bat|$LEXICON_READ&&...check.bat: the first line of @W@pkg\\examples\\bom.bat did not run: the file begins with a byte order mark//...in Notepad, File, Save as: choose the encoding \"UTF-8\", not \"UTF-8 with BOM\""
    "UTF-8 read in the old code page|mkdir Écriture && sed 's/^\"%VOXTRIM%\".*/\"%VOXTRIM%\" -gdocs \"@W@Écriture\\\\\" -noimmersive -trigger \"the state’s electricity\" -nowait/' pkg/examples/gdocs.bat >pkg/examples/utf8.bat|utf8.bat|...check: folder @W@├ëcriture\\ not found - give the folder, with its final \\, after -gdocs//...check: ├ë in @W@├ëcriture\\ is É $MISREAD//...check: -trigger as received: \"the stateΓÇÖs electricity\"//...check: ΓÇÖ in the trigger is ’ $MISREAD"
    "no voxtrim line|printf '@echo off\r\necho voxtrim\r\n' >pkg/examples/none.bat|none.bat|...check.bat: no voxtrim line in @W@pkg\\examples\\none.bat!//...a voxtrim line starts with the program and goes on with its options: \"%VOXTRIM%\" after the lines that set it, as in examples\\gdocs.bat, or the full path of voxtrim.exe in double quotes, for example//    \"C:\\Users\\<you>\\voxtrim\\voxtrim.exe\" -gdocs ~downloads~ -cleanup -mdash -edge ~default~ -readaloud"
  )
  for row in "${batches[@]}"; do
    IFS='|' read -r what setup batch lines <<<"$row"
    case_begin "check.bat: $what"
    stage_package
    W=$(native_path "")
    # sed takes each backslash of the folder doubled.
    eval "${setup//@W@/"${W//\\/\\\\}"}"
    batch=${batch//@W@/"$W"}
    unix_batch=$(printf '%s' "${batch#"$W"}" | tr '\\' /)
    [ -f "$unix_batch" ] || unix_batch=pkg/examples/$batch
    lines=${lines//@W@/"$W"}
    lines=${lines//@LINE@/"$(voxtrim_line_of "$unix_batch")"}
    check_bat pkg "$batch"
    expect_rc 1
    expect_following "$lines"
    grep -q 'everything this command line needs was found' "$OUT" && fail "check.bat approves it"
  done

  case_begin "check.bat: the batch file runs as it is, its voxtrim only checks"
  stage_package
  mkdir dl && look_zip "$WORK/dl/story.zip" story.html "$P_START<p>One</p>$P_END"
  dl=$(native_path dl/)
  sed "s|~downloads~|${dl//\\/\\\\}|; s|~default~|\"${STAND_IN//\\/\\\\}\"|" pkg/examples/gdocs.bat >pkg/examples/mine.bat
  before=$(look_state)
  VOXTRIM_TEST_LOG=$(native_path .browser.log) check_bat pkg mine.bat
  expect_rc 0
  expect_line "...check: lexicon $(native_path pkg/examples/lexicon.txt) read: $RULES rules"
  expect_line "...check: everything this command line needs was found"
  [ "$(look_state)" = "$before" ] || fail "the folder changed"
  expect_absent .browser.log

  case_begin "check.bat: a relative lexicon fails where the keypad's run fails"
  stage_package
  mkdir keypad
  sed 's/-lexicon "%~dp0lexicon.txt"/-lexicon examples\\lexicon.txt/' pkg/examples/gdocs.bat >pkg/examples/mine.bat
  OUT="$WORK/.stdout"
  (cd keypad && wine cmd /c "$(native_path pkg/examples/mine.bat)" >"$OUT" 2>/dev/null)
  expect_line '...lexicon examples\lexicon.txt not found!'
  check_bat keypad mine.bat
  expect_rc 1
  expect_line '...check: lexicon examples\lexicon.txt not found - correct the file or the path after -lexicon (one rule a line: written = spoken)'
fi
