# The pronunciation lexicon (-lexicon <file>): read during validation,
# applied to the kept text of every source kind, the source never changed.

# lexicon_file FILE: the names of the book, as Notepad saves UTF-8 on
# Windows: a byte-order mark and CR LF line ends.
lexicon_file() {
  printf '\xEF\xBB\xBF; names\r\n\r\nSiobhan = Shivawn\r\nAoife = Eefa\r\n' >"$1"
  printf 'Caer Dathyl = Kire Dathil\r\nCaer = Kire\r\nO'"'"'Brien = Oh Brian\r\n' >>"$1"
  printf 'Zo\xC3\xAB = Zoey\r\nDr. = Doctor\r\n[sic] =\r\n<3 = with love & kisses\r\n' >>"$1"
}

# lexicon_keep FILE...: remember the bytes of each FILE (in a folder of
# their own, where no scan looks); lexicon_intact FILE... checks them.
lexicon_keep() {
  mkdir -p .kept && cp "$@" .kept/
}
lexicon_intact() {
  local f
  for f in "$@"; do
    cmp -s "$f" ".kept/$(basename "$f")" || fail "$f was changed"
  done
}

case_begin "lexicon: an html page; tags, attributes and text outside the markers untouched"
cat >page.html <<'HTML'
<html><head><title>Siobhan</title></head><body class="Siobhan">
<p>Siobhan, before the marker.</p>
<p>&lt;&lt; immersive &gt;&gt;</p>
<h2 id="Siobhan">Siobhan and Aoife -- at Caer Dathyl</h2>
<p><span title="Siobhan">Siobhan</span> met O&rsquo;Brien at Caer&nbsp;Dathyl, then
Caer Dathyl again; Zo&euml;lle, Zo&euml;&rsquo;s, Siobhans, siobhan and Sio<i>bhan</i>.</p>
<ul><li>Siobhan in a list</li></ul>
<p>Dr. Siobhan [sic] &lt;3 — Caer</p>
<p>&lt;&lt; endimmersive &gt;&gt;</p>
<p>Siobhan, after the marker.</p>
</body></html>
HTML
lexicon_file names.txt
lexicon_keep page.html names.txt
vox -html page.html -lexicon "~currentfolder~names.txt" -mdash -nowait
expect_rc 1
expect_out <<'OUT'
...processing page.html...
...found << immersive >>
...found << endimmersive >>
...1 instances of '--' replaced With '&mdash'
...lexicon: 14 replacements
...done
OUT
cat >expected.html <<'HTML'
<html><head><title>Siobhan</title></head><body class="Siobhan">

<p></p>
<h2 id="Siobhan">Shivawn and Eefa &mdash; at Kire Dathil</h2>
<p><span title="Siobhan">Shivawn</span> met Oh Brian at Kire Dathil, then
Kire Dathil again; Zo&euml;lle, Zoey's, Siobhans, siobhan and Sio<i>bhan</i>.</p>
<ul><li>Shivawn in a list</li></ul>
<p>Doctor Shivawn  with love &amp; kisses &mdash; Kire</p>


</body></html>
HTML
expect_same_file voxtrim.html expected.html
lexicon_intact page.html names.txt

case_begin "lexicon: a read-only lexicon is read"
printf '<html><head></head><body><p>&lt;immersive&gt;</p><p>Aoife</p></body></html>' >page.html
lexicon_file names.txt
chmod a-w names.txt
vox -html page.html -lexicon names.txt -nowait
expect_rc 1
expect_line "...lexicon: 1 replacement"
grep -q "<p>Eefa</p>" voxtrim.html || fail "Aoife was not replaced"

# What is wrong with the lexicon, and the console lines; "@" stands for the
# lexicon's name. Nothing is written when the lexicon is wrong.
while IFS='|' read -r -u 3 what content lines; do
  case_begin "lexicon check: $what"
  printf '<html><head></head><body><p>&lt;immersive&gt;</p><p>Aoife</p></body></html>' >page.html
  lexicon_keep page.html
  case $content in
    missing) ;;
    folder) mkdir names.txt ;;
    *) printf "$content" >names.txt ;;
  esac
  vox -html page.html -lexicon names.txt -nowait
  expect_rc 1
  lines=${lines//@/names.txt}
  printf '%s\n' "${lines//;/$'\n'}" | expect_out
  expect_absent voxtrim.html
  lexicon_intact page.html
done 3<<'TABLE'
a missing file|missing|...lexicon @ not found!;...run check.bat (or the same command with -check) to see what to do
a folder|folder|...lexicon @ not found!;...run check.bat (or the same command with -check) to see what to do
a line without "="|; names\r\nAoife = Eefa\r\n\r\nSiobhan Shivawn\r\n|...lexicon @, line 4: no "=" between written and spoken!
nothing before "="|Aoife = Eefa\n  = Doctor\n|...lexicon @, line 2: nothing written before "="!
a legacy code page|Ren\xe9e = Ruh-nay\r\n|...lexicon @, line 1: not UTF-8 text (save the lexicon as UTF-8)!
TABLE

case_begin "lexicon check: after the other checks, in order"
vox -html missing.html -lexicon missing.txt -nowait
expect_rc 1
expect_out <<'OUT'
...file missing.html not found!
...lexicon missing.txt not found!
...run check.bat (or the same command with -check) to see what to do
OUT

# Linux has no sharing modes; under Wine a Windows program holds the file.
if [ "$WINE" -eq 1 ]; then
  LEXICON_HOLDER=${VOXTRIM_HOLD_FILE:-$(dirname "$BIN")/tests/win32_hold_file.exe}
  # lexicon_held SHARE: runs voxtrim while another program holds names.txt,
  # sharing nothing ("no") or reading ("read"), as a scanner would.
  lexicon_held() {
    rm -f .held .release
    wine "$LEXICON_HOLDER" names.txt "$1" .held .release >/dev/null 2>&1 &
    local holder=$! tries=0
    until [ -e .held ]; do
      tries=$((tries + 1))
      [ "$tries" -gt 300 ] && { fail "could not hold names.txt"; break; }
      sleep 0.05
    done
    vox -html page.html -lexicon names.txt -nowait
    touch .release
    wait "$holder"
  }

  case_begin "lexicon: read while a virus scanner reads it too"
  printf '<html><head></head><body><p>&lt;immersive&gt;</p><p>Aoife</p></body></html>' >page.html
  lexicon_file names.txt
  lexicon_held read
  expect_rc 1
  expect_line "...lexicon: 1 replacement"

  case_begin "lexicon: held by a program that shares nothing"
  printf '<html><head></head><body><p>&lt;immersive&gt;</p><p>Aoife</p></body></html>' >page.html
  lexicon_file names.txt
  lexicon_held no
  expect_rc 1
  expect_out <<'OUT'
...cannot read lexicon names.txt!
OUT
  expect_absent voxtrim.html
fi

case_begin "lexicon: a real Google Docs download"
if have_realdocs gdocs-zip; then
  cp "$REALDOCS/gdocs-zip/Energy.zip" . && chmod u+w Energy.zip
  printf 'NSW = New South Wales\nFossil Fuels = Coal, Oil and Gas\nClimate change = climate crisis\n' >names.txt
  lexicon_keep Energy.zip
  vox -gdocs "$(native_path "")" -noimmersive -trigger "Principles" -lexicon names.txt -nowait
  expect_rc 1
  expect_line "...lexicon: 10 replacements"
  expect_line "...done"
  lexicon_intact Energy.zip
  # The html flow on the same page gives the same bytes.
  mkdir ref && unzip -p Energy.zip >ref/Energy.html && cp names.txt ref/
  (cd ref && vox -html Energy.html -noimmersive -trigger "Principles" -lexicon names.txt -nowait)
  expect_same_file voxtrim.html ref/voxtrim.html
  [ "$(grep -o "The Greens New South Wales" voxtrim.html | wc -l)" -eq 2 ] ||
    fail "NSW was not replaced in both headings"
  # The bullets after the trigger are read, so they are said the writer's way.
  grep -q "mining should be prohibited in New South Wales. " voxtrim.html ||
    fail "a list item in the section was not changed"
  ! grep -q "NSW" voxtrim.html || fail "NSW is still there"
fi

# lexicon_docx FILE: a Word document with one marked section; pandoc wraps
# its long line between "Caer" and "Dathyl", in HTML and in markdown, and
# puts a no-break space after "Dr.".
lexicon_docx() {
  cat >.doc.md <<'MD'
Siobhan before the marker.

<< immersive >>

# Siobhan at Caer Dathyl

The long road north went on for miles until, at last, they saw Caer Dathyl in the rain.

Dr. Aoife O'Brien wrote [sic] twice -- Zoë's Zoëlle.

<< endimmersive >>

Siobhan after.
MD
  pandoc -o "$1" .doc.md
}

case_begin "lexicon: a Word document through pandoc into HTML"
lexicon_docx novel.docx
lexicon_file names.txt
lexicon_keep novel.docx
vox -word "$(native_path "")" -pandoc "$PANDOC_OPTION" -anytime -lexicon names.txt -nowait
expect_rc 1
expect_line "...lexicon: 8 replacements"
lexicon_intact novel.docx
tr -d '\r' <voxtrim.html | sed -n '/<body>/,$p' >body.html
cat >expected.html <<'HTML'
<body>
<header id="title-block-header">

</header>

<p></p>
<h1 id="siobhan-at-caer-dathyl">Shivawn at Kire Dathil</h1>
<p>The long road north went on for miles until, at last, they saw Kire Dathil in the rain.</p>
<p>Doctor Eefa Oh Brian wrote  twice - Zoey's Zoëlle.</p>


</body>
</html>
HTML
expect_same_file body.html expected.html

case_begin "lexicon: a Word document through pandoc into markdown"
lexicon_docx novel.docx
lexicon_file names.txt
lexicon_keep novel.docx
vox -word "$(native_path "")" -pandoc "$PANDOC_OPTION" -anytime -markdown -lexicon names.txt -nowait
expect_rc 1
expect_out <<OUT
...scanning $(native_path "")...
...converting novel.docx to voxtrim.txt using pandoc.exe...
...processing...
...found << immersive >>
...found << endimmersive >>
...lexicon: 8 replacements
...done
OUT
lexicon_intact novel.docx
printf '\r\n\r\n.\r\n\r\nShivawn at Kire Dathil\r\n\r\n.\r\n\r\n' >expected.txt
printf 'The long road north went on for miles until, at last, they saw Kire Dathil in the rain.\r\n' >>expected.txt
printf '\r\nDoctor\xC2\xA0Eefa Oh Brian wrote  twice ... Zoey'"'"'s Zo\xC3\xABlle.\r\n\r\n' >>expected.txt
expect_same_file voxtrim.txt expected.txt
