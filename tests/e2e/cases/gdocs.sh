# The gdocs source: the newest ".zip" in a folder, its first entry unpacked
# into voxtrim.html, the HTML rewrite, and the archive's clean-up. Real
# Google Docs downloads, and archives made here where a case needs a shape.

GDOCS_ZIPS="$REALDOCS/gdocs-zip"

# gdocs_zip ARCHIVE NAME=FILE...: a deflated zip archive holding each FILE
# under NAME, in the order given; "NAME=" stores an empty entry.
gdocs_zip() {
  python3 - "$@" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for item in sys.argv[2:]:
        name, _, source = item.partition("=")
        if source:
            z.write(source, name)
        else:
            z.writestr(name, b"")
PY
}

# A page with one marked section, as an exported page would carry it.
gdocs_page() {
  cat >"$1" <<'HTML'
<html><head><meta content="text/html; charset=UTF-8" http-equiv="content-type"><style type="text/css">.c1{color:#222222}</style></head><body class="c1"><p class="c1"><span>Title</span></p><p class="c1"><span>&lt;&lt; immersive &gt;&gt;</span></p><p class="c1"><span>&ldquo;Read&rdquo; this -- caf&eacute; &#20013;&#25991;</span></p><p class="c1"><span>&lt;&lt; endimmersive &gt;&gt;</span></p><p class="c1"><span>Notes</span></p></body></html>
HTML
}

# reference_html PAGE OPTION...: what the html flow makes of PAGE, left in
# ref/voxtrim.html. The gdocs flow must give the same bytes.
reference_html() {
  local page=$1
  shift
  mkdir -p ref
  cp "$page" ref/page.html
  (cd ref && vox -html page.html -nowait "$@")
}

GDOCS_FOLDER_LINE() { echo "...scanning $(native_path "")..."; }

case_begin "gdocs: a real Google Docs download, found, unpacked and rewritten"
if have_realdocs gdocs-zip; then
  mkdir -p src
  unzip -p "$GDOCS_ZIPS/Energy.zip" >src/Energy.html
  reference_html src/Energy.html -noimmersive -trigger "Principles"
  cp "$GDOCS_ZIPS/Energy.zip" . && chmod u+w Energy.zip
  vox -gdocs "$(native_path "")" -noimmersive -trigger "Principles" -nowait
  expect_rc 1
  expect_line "$(GDOCS_FOLDER_LINE)"
  expect_line "...found Energy.zip"
  expect_line "...unpack Energy.html to $(native_path voxtrim.html)"
  expect_line "...processing..."
  expect_line "...done"
  expect_same_file voxtrim.html ref/voxtrim.html
  expect_exists Energy.zip
fi

case_begin "gdocs: the page inside a folder of the archive, images after it"
mkdir -p src
gdocs_page src/page.html
printf 'PNG' >src/image1.png
reference_html src/page.html -mdash
gdocs_zip export.zip "Story/Story.html=src/page.html" "Story/images/image1.png=src/image1.png"
vox -gdocs "$(native_path "")" -mdash -nowait
expect_rc 1
expect_out <<OUT
$(GDOCS_FOLDER_LINE)
...found export.zip
...unpack Story/Story.html to $(native_path voxtrim.html)
...processing...
...found << immersive >>
...found << endimmersive >>
...1 instances of '--' replaced With '&mdash'
...done
OUT
expect_same_file voxtrim.html ref/voxtrim.html
expect_absent Story
expect_absent images

# Downloads on their way: the browser's files while it writes, then the
# finished archive some seconds after voxtrim starts (past the nine attempts
# of 4.5 seconds where nothing else would fail).
while IFS='|' read -r -u 3 what partial seconds; do
  case_begin "gdocs: a download in progress is waited for ($what)"
  mkdir -p src
  gdocs_page src/page.html
  reference_html src/page.html
  gdocs_zip src/Doc.zip "Doc.html=src/page.html"
  [ "$partial" = "Doc.zip.part" ] && : >Doc.zip
  printf 'half' >"$partial"
  (sleep "$seconds" && cp src/Doc.zip Doc.tmp && mv Doc.tmp Doc.zip && rm -f "$partial") &
  vox -gdocs "$(native_path "")" -nowait
  wait
  expect_rc 1
  expect_out <<OUT
$(GDOCS_FOLDER_LINE)
...found Doc.zip
...unpack Doc.html to $(native_path voxtrim.html)
...processing...
...found << immersive >>
...found << endimmersive >>
...done
OUT
  expect_same_file voxtrim.html ref/voxtrim.html
done 3<<'TABLE'
Firefox: an empty Doc.zip and Doc.zip.part|Doc.zip.part|1.5
Chromium: a download under a temporary name|Unconfirmed 493021.crdownload|5.5
TABLE

case_begin "gdocs: an entry name climbing out of the folder still lands in voxtrim.html"
mkdir -p inner/src
gdocs_page inner/src/page.html
(cd inner && gdocs_zip export.zip "../../escape.html=src/page.html")
vox -gdocs "$(native_path inner/)" -nowait
expect_rc 1
expect_line "...unpack ../../escape.html to $(native_path inner/voxtrim.html)"
expect_exists inner/voxtrim.html
expect_absent escape.html
expect_absent ../escape.html

for entry in Story.htm Story.HTML; do
  case_begin "gdocs: a first entry named $entry has the wrong extension"
  mkdir -p src
  gdocs_page src/page.html
  gdocs_zip export.zip "$entry=src/page.html" "Story.html=src/page.html"
  vox -gdocs "$(native_path "")" -cleanup -nowait
  expect_rc 1
  expect_out <<OUT
$(GDOCS_FOLDER_LINE)
...found export.zip
...first packed file $entry has the wrong extension!
OUT
  expect_absent voxtrim.html
  expect_exists export.zip
done

case_begin "gdocs: an archive without entries"
gdocs_zip export.zip
vox -gdocs "$(native_path "")" -nowait
expect_rc 1
expect_out <<OUT
$(GDOCS_FOLDER_LINE)
...found export.zip
...first packed file  has the wrong extension!
OUT

case_begin "gdocs: a file that is no archive is reported and kept, an old voxtrim.html is not passed on"
echo "<p>&lt;&lt; immersive &gt;&gt;</p><p>old</p>" >voxtrim.html
echo "this is no archive at all" >export.zip
vox -gdocs "$(native_path "")" -nowait
expect_rc 1
expect_out <<OUT
$(GDOCS_FOLDER_LINE)
...found export.zip
...could not open archive $(native_path export.zip): Unrecognized archive format!
OUT
expect_exists export.zip

case_begin "gdocs: an archive whose first header is broken is reported and kept, also with cleanup"
printf 'PK\003\004 and nothing after it' >export.zip
vox -gdocs "$(native_path "")" -cleanup -nowait
expect_rc 1
expect_out <<OUT
$(GDOCS_FOLDER_LINE)
...found export.zip
...could not read archive $(native_path export.zip): Truncated ZIP file header!
OUT
expect_exists export.zip

case_begin "gdocs: an archive cut short leaves no half page behind"
mkdir -p src
gdocs_page src/page.html
head -c 3000 /dev/urandom | base64 >>src/page.html
gdocs_zip whole.zip "Story.html=src/page.html"
head -c 600 whole.zip >export.zip && rm whole.zip
echo "old page" >voxtrim.html
vox -gdocs "$(native_path "")" -cleanup -nowait
expect_rc 1
expect_line "...unpack Story.html to $(native_path voxtrim.html)"
expect_line "...could not unpack Story.html from $(native_path export.zip): ZIP decompression failed (-5)!"
expect_absent voxtrim.html
expect_exists export.zip

case_begin "gdocs: with cleanup and kept text the archive is deleted"
mkdir -p src
gdocs_page src/page.html
gdocs_zip "Story export.zip" "Story.html=src/page.html"
echo "from an earlier run" >voxtrim.html
vox -gdocs "$(native_path "")" -cleanup -nowait
expect_rc 1
expect_out <<OUT
...clean up - delete $(native_path voxtrim.html)
$(GDOCS_FOLDER_LINE)
...found Story export.zip
...unpack Story.html to $(native_path voxtrim.html)
...processing...
...found << immersive >>
...found << endimmersive >>
...done
...clean up - delete $(native_path "Story export.zip")
OUT
expect_absent "Story export.zip"
expect_exists voxtrim.html

case_begin "gdocs: with cleanup and nothing kept the archive stays"
mkdir -p src
echo "<html><head></head><body><p>nothing marked</p></body></html>" >src/page.html
gdocs_zip export.zip "Story.html=src/page.html"
vox -gdocs "$(native_path "")" -cleanup -nowait
expect_rc 1
expect_line "...no triggers found!"
expect_line "...done"
expect_exists export.zip

case_begin "gdocs: a voxtrim.html left by an earlier run is replaced"
mkdir -p src
gdocs_page src/page.html
reference_html src/page.html
gdocs_zip export.zip "Story.html=src/page.html"
printf '<html><head></head><body><p>&lt;&lt; immersive &gt;&gt;</p><p>stale</p></body></html>' >voxtrim.html
vox -gdocs "$(native_path "")" -nowait
expect_rc 1
expect_same_file voxtrim.html ref/voxtrim.html

case_begin "gdocs: the newest of several archives by the later of creation and last write"
mkdir -p src
gdocs_page src/page.html
echo "<html><head></head><body><p>older</p></body></html>" >src/older.html
gdocs_zip older.zip "Older.html=src/older.html"
sleep 1.1
gdocs_zip newer.zip "Newer.html=src/page.html"
vox -gdocs "$(native_path "")" -nowait
expect_line "...found newer.zip"
# A download's last write is when it finished: a later write makes an
# archive the newest, whatever its creation time says.
rm -f voxtrim.html
# Two seconds after the newer one's: the times are compared by the second.
touch -d "@$(($(stat -c %Y newer.zip) + 2))" older.zip
vox -gdocs "$(native_path "")" -nowait
expect_line "...found older.zip"

case_begin "gdocs: an archive that arrives while the folder is scanned"
mkdir -p src
gdocs_page src/page.html
gdocs_zip src/late.zip "Story.html=src/page.html"
(
  # Once the scan has begun, a download lands in the folder.
  for _ in $(seq 100); do
    grep -q scanning "$WORK/.stdout" 2>/dev/null && break
    sleep 0.05
  done
  sleep 1.2
  cp src/late.zip late.zip
) &
vox -gdocs "$(native_path "")" -nowait
wait
expect_line "...found late.zip"
expect_line "...found << immersive >>"

# How long the scan looks: an archive that lands 6 seconds after the scan
# began is past the default 4.5 seconds, within -scanwait 8.
while IFS='|' read -r -u 3 what options expected; do
  case_begin "gdocs: an archive that lands after 6 seconds, $what"
  mkdir -p src
  gdocs_page src/page.html
  gdocs_zip src/late.zip "Story.html=src/page.html"
  (
    for _ in $(seq 100); do
      grep -q scanning "$WORK/.stdout" 2>/dev/null && break
      sleep 0.05
    done
    sleep 6
    cp src/late.zip late.tmp && mv late.tmp late.zip
  ) &
  # shellcheck disable=SC2086
  vox -gdocs "$(native_path "")" $options -nowait
  wait
  expect_rc 1
  expect_line "$(GDOCS_FOLDER_LINE)"
  expect_line "$expected"
done 3<<'TABLE'
by default not taken||...no .zip file found!
with -scanwait 8 taken|-scanwait 8|...found late.zip
TABLE

case_begin "gdocs: -scanwait out of range is a validation error, nothing is scanned"
vox -gdocs "$(native_path "")" -scanwait 0.5 -nowait
expect_rc 1
expect_out <<'OUT'
...-scanwait 0.5 is not a number of seconds from 1 to 120!
OUT

case_begin "gdocs: an empty folder, after nine listings"
mkdir -p pages.zip
vox -gdocs "$(native_path "")" -nowait
expect_rc 1
expect_out <<OUT
$(GDOCS_FOLDER_LINE)
...no .zip file found!
...run check.bat (or the same command with -check) to see what to do
OUT

# A folder written without its final separator is that folder: a batch
# file's -gdocs %USERPROFILE%\Downloads must not scan the profile folder.
case_begin "gdocs: a folder named without its final separator is that folder"
mkdir -p src Downloads
gdocs_page src/page.html
gdocs_zip Downloads/export.zip "Story.html=src/page.html"
vox -gdocs "$(native_path Downloads)" -nowait
expect_rc 1
expect_out <<OUT
...scanning $(native_path Downloads/)...
...found export.zip
...unpack Story.html to $(native_path Downloads/voxtrim.html)
...processing...
...found << immersive >>
...found << endimmersive >>
...done
OUT
expect_exists Downloads/voxtrim.html
expect_absent voxtrim.html
