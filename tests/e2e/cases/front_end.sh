# The command front end: help, version, unknown options, validation, the
# clean-up before a run, placeholders and the closing wait.

PANDOC_NAME=pandoc
[ "$WINE" -eq 1 ] && PANDOC_NAME=pandoc.exe
VERSION='Voxtrim v1.08x - save 987 build 94 16/11/26 - tessel 09043x'

# The help text as this build prints it: tests/fixtures/help.txt is the
# Windows text; on Linux the lines about the defaults name the Linux ones.
help_text() {
  if [ "$WINE" -eq 1 ]; then
    cat "$FIXTURES/help.txt"
    return
  fi
  sed -e 's|^  -pandoc <path>    - .*$|  -pandoc <path>    - specify path to pandoc (a folder gets pandoc appended), default is /usr/bin/pandoc|' \
    -e 's|^  -pandoc ~default~ - .*$|  -pandoc ~default~ - assume pandoc at /usr/bin/pandoc|' \
    -e 's|^  -edge ~default~   - .*$|  -edge ~default~   - default is "/usr/bin/microsoft-edge"|' \
    -e 's|^\( *when it is not there: \)%LOCALAPPDATA%.*$|\1pandoc on PATH|' \
    -e 's|^\( *when it is not there: \)the path registered.*$|\1microsoft-edge-stable, then microsoft-edge, on PATH|' \
    "$FIXTURES/help.txt"
}

case_begin "no parameters: an empty line, the help, one more empty line"
vox
expect_rc 1
{ echo; help_text; echo; } | expect_out

case_begin "help waits only with wait"
vox -wait -help
expect_rc 1
{ echo; help_text; echo; echo "...press [Enter] to continue"; } | expect_out

case_begin "version, then the missing source kind"
vox -version
expect_rc 1
expect_out <<OUT
$VERSION
...unknown sourcetype! (must be html, gdocs, word or doc)
...press [Enter] to continue
OUT

case_begin "version twice, help after it"
vox version version help
expect_rc 1
{ echo "$VERSION"; echo "$VERSION"; echo; help_text; echo; } | expect_out

case_begin "unknown option"
vox -html page.html -bogus -wait
expect_rc 1
expect_out <<'OUT'
...unknown option bogus!
...press [Enter] to continue
OUT

case_begin "option flag enforced"
vox -html page.html mdash
expect_rc 1
expect_out <<'OUT'
...unknown option mdash! (option flag enforced, see help) (did you mean -mdash?)
...press [Enter] to continue
OUT

case_begin "nowait after an error exits at once"
vox -nowait -bogus
expect_rc 1
expect_out <<'OUT'
...unknown option bogus!
OUT

case_begin "a quoted parameter with blanks arrives whole"
vox -html "my  story page.html" -nowait
expect_rc 1
expect_out <<'OUT'
...file my  story page.html not found!
...run check.bat (or the same command with -check) to see what to do
OUT

case_begin "several validation messages in one run, in order"
vox -edge /no/such/browser -nowait
expect_rc 1
expect_out <<'OUT'
...unknown sourcetype! (must be html, gdocs, word or doc)
...edge not found at /no/such/browser!
...run check.bat (or the same command with -check) to see what to do
OUT

case_begin "word source: missing folder and pandoc completed from its folder"
vox -word missing -pandoc "tools${SEP}" -nowait
expect_rc 1
expect_out <<OUT
...folder missing not found!
...pandoc not found at tools${SEP}${PANDOC_NAME}!
...run check.bat (or the same command with -check) to see what to do
OUT

case_begin "an html source that is a folder, a gdocs source that is a file"
mkdir folder
touch file
vox -html folder -nowait
expect_out <<'OUT'
...file folder not found!
...run check.bat (or the same command with -check) to see what to do
OUT
vox -gdocs file -nowait
expect_out <<'OUT'
...folder file not found!
...run check.bat (or the same command with -check) to see what to do
OUT

case_begin "clean-up runs after a failed check"
mkdir sub
echo old >sub/voxtrim.html
echo old >sub/voxtrim.txt
vox -html sub/missing.html -cleanup
expect_rc 1
expect_out <<'OUT'
...file sub/missing.html not found!
...clean up - delete sub/voxtrim.html
...clean up - delete sub/voxtrim.txt
...run check.bat (or the same command with -check) to see what to do
...press [Enter] to continue
OUT
expect_absent sub/voxtrim.html
expect_absent sub/voxtrim.txt

case_begin "placeholders are expanded in paths"
vox -html "~currentfolder~nothere.html" -nowait
expect_out <<OUT
...file $(native_path nothere.html) not found!
...run check.bat (or the same command with -check) to see what to do
OUT
vox -html "~Nearby~x.html" -nowait
expect_out <<'OUT'
...file ~Nearby~x.html not found!
...placeholders are written in small letters: ~nearby~
...run check.bat (or the same command with -check) to see what to do
OUT

if [ "$WINE" -eq 0 ]; then
  case_begin "user name placeholders"
  USERNAME=ann vox -html "~user~-~USER~.html" -nowait
  expect_out <<'OUT'
...file ann-ANN.html not found!
...run check.bat (or the same command with -check) to see what to do
OUT
fi

case_begin "the closing wait returns after one line of input"
# A file: on Windows a pipe is waited on only with a console window shown.
printf 'first\nsecond\n' >input.txt
vox -bogus <input.txt
expect_rc 1
expect_line "...press [Enter] to continue"
