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
  tr -d '\r' <"$OUT" >.lines
  # The lines, in this order, one right after the other.
  printf '%s' "$lines" | awk -v RS='//' '{ print }' >.wanted
  if ! grep -qxFf .wanted .lines || ! python3 - .lines .wanted <<'PY'; then
import sys
have = open(sys.argv[1]).read().splitlines()
want = open(sys.argv[2]).read().splitlines()
sys.exit(0 if any(have[i:i + len(want)] == want for i in range(len(have))) else 1)
PY
    fail "the lines $(tr '\n' '|' <.wanted) do not follow one another in:"
    sed 's/^/    /' .lines | head -20
  fi
done

# ---- -check looks inside the document ---------------------------------------

if [ "$WINE" -eq 1 ]; then
  LOOK_PANDOC=${VOXTRIM_PANDOC_STANDIN:-$(dirname "$BIN")/tests/win32_pandoc_standin.exe}
  LOOK_PANDOC="Z:$(printf '%s' "$LOOK_PANDOC" | tr / '\\')"
else
  LOOK_PANDOC=/usr/bin/pandoc
fi

# Everything in the case folder with its size and times, for "nothing changed".
look_state() { find "$WORK" -mindepth 1 -path "$WORK/.*" -prune -o -printf '%P %s %T@ %C@\n' | sort; }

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
    tr -d '\r' <"$REPO_ROOT/examples/lexicon.txt" | sed -n 's/^;.*:  \(voxtrim .*\)$/\1/p'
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
      grep -qx '\.\.\.lexicon: [0-9]* replacements\?' .lines || fail "no lexicon line: $(head -c 300 .lines)"
      ;;
  esac
done 3< <(readme_lines)
