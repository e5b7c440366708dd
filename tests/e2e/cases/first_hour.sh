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
  # Word splitting is the point: the row is a command line as typed.
  # shellcheck disable=SC2086
  vox $params -scanwait 1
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
