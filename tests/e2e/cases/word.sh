# The word source: the newest ".docx" in a folder, converted by the real
# pandoc into voxtrim.html or voxtrim.txt, then rewritten. pandoc is reached
# through the shim of run.sh ($PANDOC_OPTION), which records the arguments it
# was given.

WORD_DOCS="$REALDOCS/docx"

# word_doc DOCX: a Word document with one marked section, written by pandoc.
word_doc() {
  cat >"$WORK/.doc.md" <<'MD'
Front matter text

<< immersive >>

# Chapter One

She said "yes" -- and *left*. Café 中文

> A quoted line

#

<< endimmersive >>

Afterword
MD
  pandoc -o "$1" "$WORK/.doc.md"
}

# vox_word OPTION...: voxtrim on this case's folder with the pandoc shim,
# which logs its arguments to .pandoc-args.
vox_word() {
  rm -f "$WORK/.pandoc-args"
  PANDOC_SHIM_LOG="$WORK/.pandoc-args" vox -word "$(native_path "")" -pandoc "$PANDOC_OPTION" -nowait "$@"
}

# The arguments pandoc must have received, one a line, after "--- call".
expect_pandoc_args() {
  if ! diff <(echo "--- call"; cat) "$WORK/.pandoc-args" >"$WORK/.args-diff"; then
    fail "pandoc received other arguments (expected <, received >):"
    sed 's/^/    /' "$WORK/.args-diff"
  fi
}

# reference_word DOCX PANDOC-OPTION... -- VOXTRIM-OPTION...: pandoc run by
# hand, then the html flow, into ref/voxtrim.html.
reference_word() {
  local doc=$1
  shift
  local pandoc_options=()
  while [ "$1" != "--" ]; do pandoc_options+=("$1"); shift; done
  shift
  mkdir -p ref
  pandoc "${pandoc_options[@]}" -s --metadata title=voxtrim -o ref/voxtrim.html -f docx "$doc"
  (cd ref && vox -html voxtrim.html -nowait "$@")
}

case_begin "word: pandoc's arguments and the HTML rewrite"
word_doc .src.docx
reference_word .src.docx -- -mdash
# Saved just now, as the writer does before pressing the key: the reference
# run may have taken a busy machine longer than the 20 seconds of freshness.
mv .src.docx novel.docx && touch novel.docx
vox_word -mdash
expect_rc 1
expect_out <<OUT
...scanning $(native_path "")...
...converting novel.docx to voxtrim.html using pandoc.exe...
...processing...
...found << immersive >>
...found << endimmersive >>
...done
OUT
expect_pandoc_args <<ARGS
-s
--metadata
title=voxtrim
-o
$(native_path voxtrim.html)
-f
docx
$(native_path novel.docx)
ARGS
expect_same_file voxtrim.html ref/voxtrim.html

case_begin "word: html4 puts -w html4 in front"
word_doc .src.docx
reference_word .src.docx -w html4 --
mv .src.docx novel.docx && touch novel.docx
vox_word -html4
expect_pandoc_args <<ARGS
-w
html4
-s
--metadata
title=voxtrim
-o
$(native_path voxtrim.html)
-f
docx
$(native_path novel.docx)
ARGS
expect_same_file voxtrim.html ref/voxtrim.html
expect_line "...found << immersive >>"

case_begin "word: markdown (html4 has no effect) and the markdown rewrite"
word_doc novel.docx
vox_word -markdown -html4
expect_rc 1
expect_out <<OUT
...scanning $(native_path "")...
...converting novel.docx to voxtrim.txt using pandoc.exe...
...processing...
...found << immersive >>
...found << endimmersive >>
...done
OUT
expect_pandoc_args <<ARGS
-w
markdown-bracketed_spans-native_spans-link_attributes-header_attributes-fenced_divs-native_divs-raw_html-raw_attribute-inline_notes
--wrap=none
-s
--metadata
title=voxtrim
-o
$(native_path voxtrim.txt)
-f
docx
$(native_path novel.docx)
ARGS
printf '%s\r\n' '' '' '.' '' 'Chapter One' '' '.' '' \
  'She said "yes" ... and left. Café 中文' '' '     A quoted line' '' \
  '.' '' '' '' '.' '' >expected.txt
expect_same_file voxtrim.txt expected.txt
expect_absent voxtrim.txt.tmp
expect_absent voxtrim.html

case_begin "word: a folder and a document with spaces in their names"
mkdir "my novel"
word_doc "my novel/chapter one.docx"
# From inside the folder: Wine would double a final backslash inside quotes.
cd "my novel"
PANDOC_SHIM_LOG="$WORK/.pandoc-args" vox -word "~currentfolder~" -pandoc "$PANDOC_OPTION" -nowait
cd "$WORK"
expect_line "...converting chapter one.docx to voxtrim.html using pandoc.exe..."
expect_pandoc_args <<ARGS
-s
--metadata
title=voxtrim
-o
$(native_path "my novel/voxtrim.html")
-f
docx
$(native_path "my novel/chapter one.docx")
ARGS
expect_exists "my novel/voxtrim.html"

case_begin "word: Word's lock file beside the document is passed over"
word_doc chapter.docx
sleep 1.1
printf 'lock' >'~$chapter.docx'
vox_word
expect_line "...converting chapter.docx to voxtrim.html using pandoc.exe..."
expect_exists voxtrim.html

case_begin "word: pandoc writes nothing, and an old voxtrim.html does not pass for its output"
word_doc novel.docx
echo '<p>&lt;&lt; immersive &gt;&gt;</p><p>old</p>' >voxtrim.html
PANDOC_SHIM_REAL=/bin/false vox_word
expect_rc 1
expect_out <<OUT
...scanning $(native_path "")...
...converting novel.docx to voxtrim.html using pandoc.exe...
...pandoc could not create voxtrim.html!
OUT
expect_absent voxtrim.html
expect_exists novel.docx

case_begin "word: pandoc writes nothing in the markdown variant"
word_doc novel.docx
PANDOC_SHIM_REAL=/bin/false vox_word -markdown
expect_rc 1
expect_line "...pandoc could not create voxtrim.txt!"
expect_absent voxtrim.txt

case_begin "word: a document name that begins with a dash is not an option"
word_doc ./-x.docx
rm -f "$WORK/.pandoc-args"
PANDOC_SHIM_LOG="$WORK/.pandoc-args" vox -word . -pandoc "$PANDOC_OPTION" -nowait
expect_line "...converting -x.docx to voxtrim.html using pandoc.exe..."
expect_pandoc_args <<ARGS
-s
--metadata
title=voxtrim
-o
.${SEP}voxtrim.html
-f
docx
.${SEP}-x.docx
ARGS
expect_exists voxtrim.html

if [ "$WINE" -eq 0 ]; then
  case_begin "word: a document name cannot add options of its own"
  cat >evil.lua <<'LUA'
os.execute("touch HACKED")
LUA
  name='a" --lua-filter=evil.lua ".docx'
  word_doc "$name"
  vox_word
  expect_line "...converting $name to voxtrim.html using pandoc.exe..."
  expect_pandoc_args <<ARGS
-s
--metadata
title=voxtrim
-o
$WORK/voxtrim.html
-f
docx
$WORK/$name
ARGS
  expect_absent HACKED
  expect_exists voxtrim.html
fi

case_begin "word: a real document, with a trigger"
if have_realdocs docx; then
  cp "$WORD_DOCS/bigfile-01.docx" .src.docx && chmod u+w .src.docx
  reference_word .src.docx -- -noimmersive -trigger "License and Credits"
  mv .src.docx manual.docx && touch manual.docx
  vox_word -noimmersive -trigger "License and Credits"
  expect_line "...converting manual.docx to voxtrim.html using pandoc.exe..."
  expect_line "...done"
  expect_same_file voxtrim.html ref/voxtrim.html
fi

case_begin "word: a document saved long ago is too old, and taken with anytime"
word_doc old.docx
touch -d "2 hours ago" old.docx
vox_word
expect_rc 1
expect_line "...scanning $(native_path "")..."
expect_line "...file old.docx too old!"
# What -check would say of it follows: its age, and the way out.
grep -q '^\.\.\.newest \.docx file old\.docx, saved .*, 2 h ago, too old (a run takes only a file of the last 20 seconds) - start voxtrim right after saving, or add -anytime' "$OUT" ||
  fail "no line with the document's age and -anytime"
expect_line "...run check.bat (or the same command with -check) to see what to do"
expect_absent voxtrim.html
vox_word -anytime
expect_line "...converting old.docx to voxtrim.html using pandoc.exe..."
expect_exists voxtrim.html

case_begin "word: a folder without documents"
printf 'not a docx' >novel.doc
mkdir chapters.docx
vox_word
expect_rc 1
expect_out <<OUT
...scanning $(native_path "")...
...no .docx file found!
...run check.bat (or the same command with -check) to see what to do
OUT
