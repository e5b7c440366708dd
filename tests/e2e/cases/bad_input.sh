# Bad input: broken pages, archives and documents, files that other programs
# hold or that cannot be written, folders that vanish, and odd command lines.
# Every case ends in a clear message or its defined outcome, never in a
# crash or a hang, and the user's page, archive or document keeps its bytes.
# Big inputs are generated here, in the case folder.

# ---- Helpers -----------------------------------------------------------------

# A console line that begins with the argument and ends in "!": for reasons
# that come from libarchive, whose wording is its own.
expect_line_prefix() {
  PREFIX=$1 awk 'index($0, ENVIRON["PREFIX"]) == 1 && /!\r$/ { found = 1 } END { exit !found }' \
    "$OUT" || fail "no line '$1...!' in the output"
}

# repeat TEXT COUNT: TEXT COUNT times, as bytes.
repeat() {
  perl -e 'print $ARGV[0] x $ARGV[1]' "$1" "$2"
}

# Debian's own python starts faster than a wrapper found first on the PATH.
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3

# bad_zip ARCHIVE NAME=FILE...: a deflated zip archive, each FILE under NAME.
bad_zip() {
  "$PYTHON" - "$@" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for item in sys.argv[2:]:
        name, _, source = item.partition("=")
        z.write(source, name) if source else z.writestr(name, b"")
PY
}

# patch_zip ARCHIVE KIND: damages the first entry of ARCHIVE in place, in
# its local header and in the central directory alike.
#   encrypted: marks the entry as encrypted;
#   crc:       a wrong checksum;
#   huge:      claims 4 GB of data.
patch_zip() {
  "$PYTHON" - "$@" <<'PY'
import struct, sys
path, kind = sys.argv[1], sys.argv[2]
b = bytearray(open(path, "rb").read())
local, central = 0, b.find(b"PK\x01\x02")
if kind == "encrypted":
    b[local + 6] |= 1
    b[central + 8] |= 1
elif kind == "crc":
    b[local + 14] ^= 0xFF
    b[central + 16] ^= 0xFF
elif kind == "huge":
    struct.pack_into("<I", b, local + 22, 0xFFFFFFF0)
    struct.pack_into("<I", b, central + 24, 0xFFFFFFF0)
open(path, "wb").write(b)
PY
}

# A page with one marked section.
marked() {
  printf '%s' '<html><head><title>Story</title></head><body><p>&lt;&lt; immersive &gt;&gt;</p><p>Kept &ldquo;text&rdquo; -- here.</p><p>&lt;&lt; endimmersive &gt;&gt;</p></body></html>' >"$1"
}

# protect PATH: makes a file or folder really unwritable, also for root
# (which ignores permission bits): immutable when we are root. False, after
# undoing it, when nothing here can block writes.
protect() {
  if [ "$(id -u)" -eq 0 ]; then
    chattr +i "$1" 2>/dev/null || return 1
  else
    chmod a-w "$1"
  fi
  local probe=$1
  [ -d "$1" ] && probe=$1/.probe
  if (: >>"$probe") 2>/dev/null; then
    unprotect "$1"
    rm -f "$1/.probe"
    return 1
  fi
  return 0
}
unprotect() {
  [ "$(id -u)" -eq 0 ] && chattr -i "$1" 2>/dev/null
  chmod u+w "$1"
}

# What the system says of a file that protect keeps voxtrim from making or
# replacing (root's immutable flag, or a missing write permission), and the
# line said after it: on Windows an access denied may be Controlled folder
# access. In the tables below, =WHY= stands for the one, ;=ADVICE= for the
# other.
if [ "$WINE" -eq 1 ]; then
  REFUSED="Access denied"
  ADVICE=";...Windows may be protecting this folder (Controlled folder access): allow voxtrim.exe and pandoc.exe under Windows Security › Ransomware protection › Controlled folder access, or keep the manuscript outside Documents"
elif [ "$(id -u)" -eq 0 ]; then
  REFUSED="Operation not permitted"
  ADVICE=""
else
  REFUSED="Permission denied"
  ADVICE=""
fi
# with_refusal LINES: LINES with the system's reason and its advice put in.
with_refusal() {
  local lines=${1//=WHY=/$REFUSED}
  printf '%s' "${lines//;=ADVICE=/$ADVICE}"
}

# A Word document with one marked section, written by pandoc.
marked_docx() {
  printf '%s\n\n' 'Before' '<< immersive >>' 'Kept -- text' '<< endimmersive >>' >"$WORK/.doc.md"
  pandoc -o "$1" "$WORK/.doc.md"
}

# ---- Pages -------------------------------------------------------------------

# Small broken pages after a start marker: what follows the marker in the
# page, and what follows the emptied marker paragraph in voxtrim.html (both
# as printf formats). A tag that the end of the file cuts off is lost; a
# paragraph without its closing tag takes the rest of the file and gets an
# empty one; bytes that no rule maps, valid UTF-8 or not, pass unchanged.
PAGE_HEAD='<html><head></head><body><p>&lt;&lt; immersive &gt;&gt;</p>'
KEPT_HEAD='<html><head></head><body><p></p>'
while IFS='|' read -r -u 3 what tail expected; do
  case_begin "bad page: $what"
  printf "$PAGE_HEAD$tail" >page.html
  keep page.html
  vox -html page.html -nowait
  expect_rc 1
  expect_out <<'OUT'
...processing page.html...
...found << immersive >>
...no << endimmersive >> after << immersive >>: reading to the end
...done
OUT
  printf "$KEPT_HEAD$expected" >expected.html
  expect_same_file voxtrim.html expected.html
  expect_intact page.html
  expect_absent voxtrim.html.tmp
done 3<<'TABLE'
NUL bytes|<p>a\0b</p>\0</body></html>\0|<p>ab</p></body></html>
a tag cut off at the end|<p>kept</p><p class="c1|<p>kept</p>
a quote cut off at the end|<p>kept</p><p title="a>b|<p>kept</p>
a tag cut off inside a kept paragraph|<p>kept <span class="c1|<p>kept <>
a comment never closed|<p>kept</p><!-- never closed|<p>kept</p>
a paragraph without its closing tag|<p>no end</body></html>\n|<p>no end</body></html>\n<>
invalid UTF-8|<p>\377\376 \303( \342\202  \355\240\200 \370\210\200\200\200</p>|<p>\377\376 \303( \342\202  \355\240\200 \370\210\200\200\200</p>
an ellipsis cut off after its first byte|<p>cut\342|<p>cut\342<>
an ellipsis cut off after two bytes|<p>cut\342\200|<p>cut\342\200<>
an accented letter cut off|<p>caf\303|<p>caf\303<>
TABLE

case_begin "bad page: an empty file"
: >page.html
vox -html page.html -nowait
expect_rc 1
expect_out <<'OUT'
...processing page.html...
...no triggers found!
...done
...run check.bat (or the same command with -check) to see what to do
OUT
expect_same_file voxtrim.html page.html

case_begin "bad page: binary garbage"
perl -e 'srand(6); print map { chr(int(rand(256))) } 1 .. 262144' >page.html
keep page.html
vox -html page.html -nowait
expect_rc 1
expect_out <<'OUT'
...processing page.html...
...no triggers found!
...done
...run check.bat (or the same command with -check) to see what to do
OUT
expect_intact page.html
expect_absent voxtrim.html.tmp

case_begin "bad page: one line of 20 MB"
{
  printf '%s' "$PAGE_HEAD<p>"
  repeat 'She said “yes” — and left… ' 600000
  printf '%s' '</p></body></html>'
} >page.html
keep page.html
vox -html page.html -mdash -nowait
expect_rc 1
expect_out <<'OUT'
...processing page.html...
...found << immersive >>
...no << endimmersive >> after << immersive >>: reading to the end
...done
OUT
{
  printf '%s' "$KEPT_HEAD<p>"
  repeat 'She said "yes" &mdash; and left... ' 600000
  printf '%s' '</p></body></html>'
} >expected.html
expect_same_file voxtrim.html expected.html
expect_intact page.html

case_begin "bad page: 100,000 nested inline tags"
{
  printf '%s' "$PAGE_HEAD<p>"
  repeat '<span class="c1">' 100000
  printf '%s' 'deep “inside”'
  repeat '</span>' 100000
  printf '%s' '</p></body></html>'
} >page.html
keep page.html
vox -html page.html -nowait
expect_rc 1
expect_out <<'OUT'
...processing page.html...
...found << immersive >>
...no << endimmersive >> after << immersive >>: reading to the end
...done
OUT
{
  printf '%s' "$KEPT_HEAD<p>"
  repeat '<span class="c1">' 100000
  printf '%s' 'deep "inside"'
  repeat '</span>' 100000
  printf '%s' '</p></body></html>'
} >expected.html
expect_same_file voxtrim.html expected.html
expect_intact page.html

case_begin "bad page: a page named like the scratch file is refused, not rewritten"
marked voxtrim.html.tmp
keep voxtrim.html.tmp
vox -html voxtrim.html.tmp -cleanup -nowait
expect_rc 1
expect_out <<'OUT'
...processing voxtrim.html.tmp...
...cannot process voxtrim.html.tmp: the rewrite uses that name for its scratch file!
OUT
expect_intact voxtrim.html.tmp
expect_absent voxtrim.html

# ---- Archives ----------------------------------------------------------------

# Each broken archive is the only ".zip" in the folder and the run asks for
# cleanup, so an archive taken as read would be deleted: it must stay,
# byte for byte, with no voxtrim.html left behind.
bad_archive() {
  local kind=$1
  marked .page.html
  case $kind in
    truncated) bad_zip .whole.zip "Story.html=.page.html" &&
      head -c "$(($(stat -c %s .whole.zip) / 2))" .whole.zip >export.zip && rm .whole.zip ;;
    gzip) gzip -c .page.html >export.zip ;;
    folder) bad_zip export.zip "Story.html/=" "Story.html=.page.html" ;;
    encrypted | crc | huge) bad_zip export.zip "Story.html=.page.html" && patch_zip export.zip "$kind" ;;
  esac
}
while IFS='|' read -r -u 3 kind what message; do
  case_begin "bad archive: $what"
  bad_archive "$kind"
  keep export.zip
  vox -gdocs "$(native_path "")" -cleanup -nowait
  expect_rc 1
  expect_line "...found export.zip"
  expect_line_prefix "${message//@/$(native_path export.zip)}"
  expect_intact export.zip
  expect_absent voxtrim.html
  expect_absent voxtrim.html.tmp
done 3<<'TABLE'
truncated|cut off in the middle|...could not unpack Story.html from @: 
gzip|gzip data named .zip|...could not open archive @: 
folder|a first entry that is a folder named like a page|...first packed file Story.html/ has the wrong extension!
encrypted|an encrypted first entry|...could not unpack Story.html from @: 
crc|a first entry with a wrong checksum|...could not unpack Story.html from @: 
huge|a first entry that claims 4 GB|...Story.html in @ is larger than 1 GiB!
TABLE

case_begin "bad archive: an entry name climbing out with backslashes lands in voxtrim.html"
mkdir -p deep/inner
marked deep/inner/.page.html
(cd deep/inner && bad_zip export.zip '..\..\escape.html=.page.html' && keep export.zip)
vox -gdocs "$(native_path deep/inner/)" -nowait
expect_rc 1
expect_line "...unpack ../../escape.html to $(native_path deep/inner/voxtrim.html)"
expect_line "...found << immersive >>"
expect_exists deep/inner/voxtrim.html
expect_intact deep/inner/export.zip
[ -z "$(find "$WORK" -name '*escape*')" ] || fail "an entry's name became a file"

# ---- Word documents ----------------------------------------------------------

# bad_word_doc KIND: the document of the case, novel.docx.
bad_word_doc() {
  case $1 in
    text) echo "this is no Word document" >novel.docx ;;
    nodoc) echo "readme" >.readme.txt && bad_zip novel.docx "readme.txt=.readme.txt" ;;
    *) marked_docx novel.docx ;;
  esac
}
# pandoc that writes an empty file where it was asked to, and fails.
cat >"$ROOT/empty-pandoc" <<'SH'
#!/bin/sh
while [ $# -gt 0 ]; do [ "$1" = "-o" ] && : >"$2"; shift; done
exit 1
SH
chmod +x "$ROOT/empty-pandoc"
while IFS='|' read -r -u 3 kind what real lines; do
  case_begin "bad word document: $what"
  bad_word_doc "$kind"
  keep novel.docx
  pandoc_option=$PANDOC_OPTION
  if [ "$kind" = "noprogram" ]; then
    echo "not a program" >pandoc.exe
    pandoc_option=$(native_path pandoc.exe)
    # The system's reason why it did not start, before the line batch
    # files look for.
    reason="Permission denied"
    [ "$WINE" -eq 1 ] && reason="Bad EXE format for $pandoc_option"
    lines="...could not start $pandoc_option: $reason!;$lines"
  fi
  PANDOC_SHIM_REAL=${real:-/usr/bin/pandoc} \
    vox -word "$(native_path "")" -pandoc "$pandoc_option" -nowait
  expect_rc 1
  {
    echo "...scanning $(native_path "")..."
    echo "...converting novel.docx to voxtrim.html using pandoc.exe..."
    printf '%s\n' "${lines//;/$'\n'}"
  } | expect_out
  expect_intact novel.docx
  expect_absent voxtrim.html.tmp
done 3<<TABLE
text|no zip at all||...pandoc could not create voxtrim.html!
nodoc|a zip without a document||...pandoc could not create voxtrim.html!
noprogram|pandoc that is no program||...pandoc could not create voxtrim.html!
empty|pandoc failing after an empty output|$ROOT/empty-pandoc|...processing...;...no triggers found!;...done;...run check.bat (or the same command with -check) to see what to do
TABLE

case_begin "bad word document: pandoc missing"
marked_docx novel.docx
vox -word "$(native_path "")" -pandoc "$(native_path tools/pandoc.exe)" -nowait
expect_rc 1
expect_out <<OUT
...pandoc not found at $(native_path tools/pandoc.exe)!
...run check.bat (or the same command with -check) to see what to do
OUT

case_begin "bad word document: a name that reads as pandoc's -o option"
marked_docx novel.docx
touch -d "2 hours ago" novel.docx
marked_docx ./-onovel.docx
keep novel.docx ./-onovel.docx
vox -word . -pandoc "$PANDOC_OPTION" -nowait
expect_rc 1
expect_out <<OUT
...scanning .${SEP}...
...converting -onovel.docx to voxtrim.html using pandoc.exe...
...processing...
...found << immersive >>
...found << endimmersive >>
...done
OUT
expect_intact novel.docx ./-onovel.docx

# ---- Files held by another program (Windows sharing rules) -------------------

# Linux has no sharing modes; under Wine a Windows program holds the file.
if [ "$WINE" -eq 1 ]; then
  HOLDER=${VOXTRIM_HOLD_FILE:-$(dirname "$BIN")/tests/win32_hold_file.exe}

  # hold FILE no|read: another program has FILE open, sharing nothing or
  # reading, until release.
  hold() {
    rm -f .held .release
    wine "$HOLDER" "$1" "$2" .held .release >/dev/null 2>&1 &
    HOLDER_PID=$!
    local tries=0
    until [ -e .held ]; do
      tries=$((tries + 1))
      [ "$tries" -gt 300 ] && { fail "could not hold $1"; return; }
      sleep 0.05
    done
  }
  release() {
    touch .release
    wait "$HOLDER_PID"
  }

  # What is held and how, the run, then its console output (";" between
  # lines, @ for the case folder with its final separator).
  while IFS='|' read -r -u 3 file share run lines; do
    case_begin "held by another program: $file ($share sharing), $run"
    marked page.html
    echo "from an earlier run" >voxtrim.html
    bad_zip export.zip "Story.html=page.html"
    [ -e "$file" ] || echo "left behind" >"$file"
    keep page.html export.zip voxtrim.html
    hold "$file" "$share"
    # shellcheck disable=SC2086
    vox ${run//@/$(native_path "")} -nowait
    release
    expect_rc 1
    lines=${lines//@/$(native_path "")}
    printf '%s\n' "${lines//;/$'\n'}" | expect_out
    expect_intact page.html export.zip
    # A copy that failed left the earlier working file alone.
    case $file in page.html | voxtrim.html) expect_intact voxtrim.html ;; esac
  done 3<<'TABLE'
page.html|no|-html page.html|...processing page.html...;...could not copy page.html to voxtrim.html: Sharing violation!
voxtrim.html|read|-html page.html -cleanup|...could not delete voxtrim.html!;...processing page.html...;...could not copy page.html to voxtrim.html: Sharing violation!
voxtrim.html.tmp|no|-html page.html|...processing page.html...;...cannot create voxtrim.html.tmp: Sharing violation!;...no triggers found!;...done
export.zip|no|-gdocs @ -cleanup|...clean up - delete @voxtrim.html;...scanning @...;...found export.zip;...could not open archive @export.zip: Failed to open '@export.zip'!
export.zip|read|-gdocs @ -cleanup|...clean up - delete @voxtrim.html;...scanning @...;...found export.zip;...unpack Story.html to @voxtrim.html;...processing...;...found << immersive >>;...found << endimmersive >>;...done;...could not delete @export.zip!
TABLE

  case_begin "held by another program: the markdown scratch file"
  marked_docx novel.docx
  echo "left behind" >voxtrim.txt.tmp
  keep novel.docx
  hold voxtrim.txt.tmp no
  vox -word "$(native_path "")" -pandoc "$PANDOC_OPTION" -markdown -nowait
  release
  expect_rc 1
  expect_out <<OUT
...scanning $(native_path "")...
...converting novel.docx to voxtrim.txt using pandoc.exe...
...processing...
...cannot create $(native_path voxtrim.txt.tmp): Sharing violation!
...no triggers found! xxxx
...done
OUT
  grep -q "immersive" voxtrim.txt || fail "voxtrim.txt lost what pandoc wrote"
  expect_intact novel.docx
fi

# ---- Files and folders that cannot be written --------------------------------

# What is made unwritable, the run, then its console output (";" between
# lines, @ for the case folder with its final separator). The old working
# files and the scratch files are the tool's own; the page, the archive and
# the document must keep their bytes.
while IFS='|' read -r -u 3 target run lines; do
  case_begin "unwritable: $target, $run"
  mkdir -p src
  marked src/page.html
  bad_zip src/export.zip "Story.html=src/page.html"
  marked_docx src/novel.docx
  case $target in
    src/*.tmp) echo "left behind" >"$target" ;;
    src/voxtrim.html) echo "from an earlier run" >"$target" ;;
  esac
  keep src/page.html src/export.zip src/novel.docx
  # Without root's immutable flag, a read-only working file is only
  # read-only, and voxtrim replaces its own working files all the same.
  if [ "$target" = src/voxtrim.html ] && [ "$(id -u)" -ne 0 ]; then
    echo "  [$CASE] skipped: only root can make $target unwritable for its owner"
    continue
  fi
  if ! protect "$target"; then
    echo "  [$CASE] skipped: nothing here can make $target unwritable"
    continue
  fi
  # shellcheck disable=SC2086
  vox ${run//@/$(native_path src/)} -pandoc "$PANDOC_OPTION" -nowait
  unprotect "$target"
  expect_rc 1
  lines=$(with_refusal "${lines//@/$(native_path src/)}")
  printf '%s\n' "${lines//;/$'\n'}" | expect_out
  expect_intact src/page.html src/export.zip src/novel.docx
  [ "$target" = src/voxtrim.html ] && ! grep -q "earlier run" src/voxtrim.html &&
    fail "the read-only working file was changed"
  [ "$target" = src/voxtrim.txt.tmp ] && ! grep -q "immersive" src/voxtrim.txt &&
    fail "voxtrim.txt lost what pandoc wrote"
done 3<<'TABLE'
src/voxtrim.html|-html @page.html -cleanup|...could not delete @voxtrim.html!;...processing @page.html...;...could not copy @page.html to @voxtrim.html: =WHY=!;=ADVICE=
src/voxtrim.html|-gdocs @|...scanning @...;...found export.zip;...unpack Story.html to @voxtrim.html;...could not unpack Story.html from @export.zip: cannot write @voxtrim.html: =WHY=!;=ADVICE=
src/voxtrim.html|-word @|...scanning @...;...converting novel.docx to voxtrim.html using pandoc.exe...;...could not delete the old @voxtrim.html: =WHY=!;=ADVICE=
src/voxtrim.html.tmp|-html @page.html|...processing @page.html...;...cannot create @voxtrim.html.tmp: =WHY=!;=ADVICE=;...no triggers found!;...done
src/voxtrim.txt.tmp|-word @ -markdown|...scanning @...;...converting novel.docx to voxtrim.txt using pandoc.exe...;...processing...;...cannot create @voxtrim.txt.tmp: =WHY=!;=ADVICE=;...no triggers found! xxxx;...done
src|-html @page.html|...processing @page.html...;...could not copy @page.html to @voxtrim.html: =WHY=!;=ADVICE=
src|-gdocs @ -cleanup|...scanning @...;...found export.zip;...unpack Story.html to @voxtrim.html;...could not unpack Story.html from @export.zip: cannot write @voxtrim.html: =WHY=!;=ADVICE=
src|-word @|...scanning @...;...converting novel.docx to voxtrim.html using pandoc.exe...;...cannot create @voxtrim.html: =WHY=!;=ADVICE=
TABLE

# ---- A folder that vanishes during the scan ----------------------------------

case_begin "a folder that vanishes while it is scanned"
mkdir docs
marked_docx docs/old.docx
touch -d "2 hours ago" docs/old.docx
(
  # Once the scan has begun (an old file makes it list nine times), the
  # folder goes away.
  for _ in $(seq 200); do
    grep -q scanning "$WORK/.stdout" 2>/dev/null && break
    sleep 0.05
  done
  sleep 0.2
  rm -rf "$WORK/docs"
) &
vox -word "$(native_path docs/)" -pandoc "$PANDOC_OPTION" -anytime -nowait
wait
expect_rc 1
# The working file's place is asked for before pandoc runs: the system
# says the folder is gone.
GONE="No such file or directory"
[ "$WINE" -eq 1 ] && GONE="Path not found"
expect_out <<OUT
...scanning $(native_path docs/)...
...converting old.docx to voxtrim.html using pandoc.exe...
...cannot create $(native_path docs/voxtrim.html): $GONE!
OUT
expect_absent docs

# ---- Command lines -----------------------------------------------------------

# Windows hands a program at most 32,767 characters of command line; Linux
# takes 128 KB in one parameter.
LONG=100000
[ "$WINE" -eq 1 ] && LONG=32000

case_begin "command line: a path of $LONG characters"
long_name=$(repeat "a" $((LONG - 5))).html
vox -html "$long_name" -nowait
expect_rc 1
expect_out <<OUT
...file $long_name not found!
...run check.bat (or the same command with -check) to see what to do
OUT

case_begin "command line: a trigger of $LONG characters, among 2000 paragraphs"
trigger=$(repeat "the quick brown fox " $((LONG / 20)))
trigger=${trigger% }
{
  printf '<html><head></head><body>'
  repeat '<p>the quick brown fox</p>' 1000
  printf '<p>Here: %s</p>' "$trigger"
  repeat '<p>the quick brown fox</p>' 1000
  printf '</body></html>'
} >page.html
vox -html page.html -noimmersive -trigger "$trigger" -nowait
expect_rc 1
expect_out <<OUT
...processing page.html...
...found Here: $trigger
...done
OUT

if [ "$WINE" -eq 1 ]; then
  # Quotes and tabs reach voxtrim.exe as typed: the raw command line goes
  # through a batch file. A quote left open runs to the end of the line; a
  # tab separates parameters as a space does.
  while IFS='|' read -r -u 3 params lines; do
    case_begin "command line in a batch file: $params"
    marked page.html
    keep page.html
    printf '@"Z:%s" %s\r\n' "$(printf '%s' "$BIN" | tr / '\\')" "$params" >run.bat
    OUT="$WORK/.stdout"
    wine cmd /c run.bat >"$OUT" 2>/dev/null
    RC=$?
    expect_rc 1
    printf '%s\n' "${lines//;/$'\n'}" | expect_out
    expect_intact page.html
  done 3<<'TABLE'
-html "my page.html -nowait|...file my page.html -nowait not found!;...run check.bat (or the same command with -check) to see what to do;...press [Enter] to continue
-html my"page.html -nowait|...file mypage.html -nowait not found!;...run check.bat (or the same command with -check) to see what to do;...press [Enter] to continue
-html page.html -trigger "Kept -noimmersive -nowait|...processing page.html...;...found << immersive >>;...found << endimmersive >>;...done
-html page.html -nowait -trigger "|...processing page.html...;...found << immersive >>;...found << endimmersive >>;...done
-html	page.html -nowait	-mdash|...processing page.html...;...found << immersive >>;...found << endimmersive >>;...1 instances of '--' replaced With '&mdash';...done
TABLE
else
  case_begin "command line: a quote inside a parameter is part of the name"
  echo '<html><head></head><body><p>They say "hi" to all</p></body></html>' >'my "page.html'
  keep 'my "page.html'
  vox -html 'my "page.html' -noimmersive -trigger 'say "hi' -nowait
  expect_rc 1
  expect_out <<'OUT'
...processing my "page.html...
...found They say "hi" to all
...done
OUT
  expect_intact 'my "page.html'
fi

case_begin "command line: values in other scripts"
mkdir "Ünïcødé 文件"
printf '<html><head></head><body><p>Intro</p><p>Chapter ÉTÉ naïve 😀</p><p>end</p></body></html>' >"Ünïcødé 文件/Größe 中文 😀.html"
keep "Ünïcødé 文件/Größe 中文 😀.html"
# Wine turns the parameters into UTF-16 by the locale's character set.
LC_ALL=C.UTF-8 vox -html "Ünïcødé 文件${SEP}Größe 中文 😀.html" -noimmersive -trigger "été NAÏVE" -nowait
expect_rc 1
expect_out <<OUT
...processing Ünïcødé 文件${SEP}Größe 中文 😀.html...
...found Chapter ÉTÉ naïve 😀
...done
OUT
expect_intact "Ünïcødé 文件/Größe 中文 😀.html"
printf '<html><head></head><body><p>Chapter ÉTÉ naïve 😀</p><p>end</p></body></html>' >expected.html
expect_same_file "Ünïcødé 文件/voxtrim.html" expected.html
LC_ALL=C.UTF-8 vox -html "Ünïcødé 文件${SEP}Größe 中文 😀.html" -edge "brøwser${SEP}ß.exe" -nowait
expect_out <<OUT
...edge not found at brøwser${SEP}ß.exe!
...run check.bat (or the same command with -check) to see what to do
OUT

# Each option whose value is missing at the end of the line: empty values,
# reported by the checks that use them.
while IFS='|' read -r -u 3 params lines; do
  case_begin "command line: a missing value in $params"
  marked page.html
  # shellcheck disable=SC2086
  vox $params
  expect_rc 1
  lines=${lines//@SEP@/$SEP}
  printf '%s\n' "${lines//;/$'\n'}" | expect_out
done 3<<'TABLE'
-nowait -html|...file  not found!;...-html needs the page's path;...run check.bat (or the same command with -check) to see what to do
-html|...file  not found!;...-html needs the page's path;...run check.bat (or the same command with -check) to see what to do;...press [Enter] to continue
-nowait -gdocs|...folder  not found!;...-gdocs needs the folder's path, with its final @SEP@;...run check.bat (or the same command with -check) to see what to do
-nowait -pandoc page.html -word|...folder  not found!;...-word needs the folder's path, with its final @SEP@;...run check.bat (or the same command with -check) to see what to do
-nowait -word . -pandoc|...pandoc not found at !;...-pandoc needs pandoc's path (or ~default~);...run check.bat (or the same command with -check) to see what to do
-nowait -html page.html -edge|...edge not found at !;...-edge needs the browser's path (or ~default~);...run check.bat (or the same command with -check) to see what to do
-nowait -html page.html -noimmersive -trigger|...processing page.html...;...no triggers found!;...done;...run check.bat (or the same command with -check) to see what to do
-nowait -html page.html -pandoc|...processing page.html...;...found << immersive >>;...found << endimmersive >>;...done
-nowait -html page.html -mode|...processing page.html...;...found << immersive >>;...found << endimmersive >>;...done
TABLE
