# The doc source: a LibreOffice, RTF, Markdown or EPUB document (or a Word
# one), named or the newest in a folder, converted by pandoc with its own
# reader and then treated as a Word document is. pandoc is reached through
# the shim of run.sh ($PANDOC_OPTION), which records its arguments.

# The text a listener hears of a working file: the body without its tags,
# white space collapsed.
heard() {
  tr '\r\n' '  ' <"$1" | sed -e 's/.*<body[^>]*>//' -e 's/<[^>]*>/ /g' | tr -s ' \t' ' ' |
    sed -e 's/^ //' -e 's/ $//'
}

vox_doc() {
  rm -f "$WORK/.pandoc-args"
  PANDOC_SHIM_LOG="$WORK/.pandoc-args" vox -doc "$1" -pandoc "$PANDOC_OPTION" -nowait "${@:2}"
}

# Each row: a real Word document, a trigger from its text, and the kinds
# that pandoc carries over faithfully from it. What the others lose in
# pandoc's own round trip (not in voxtrim): RTF turns list numbers and
# bullets into text and drops a character after an apostrophe or an accented
# letter; Markdown reads a literal "&lt;" of the text as "<"; ODT drops the
# header row of a table.
while IFS='|' read -r -u 3 doc trigger kinds; do
  case_begin "doc: $doc as $kinds keeps what the .docx keeps"
  have_realdocs docx || continue
  mkdir word
  cp "$REALDOCS/docx/$doc.docx" word/ && chmod u+w "word/$doc.docx"
  vox -word "$(native_path word/)" -pandoc "$PANDOC_OPTION" -anytime -noimmersive \
    -trigger "$trigger" -nowait
  heard word/voxtrim.html >.reference
  [ -s .reference ] || fail "the .docx kept nothing: $(tr -d '\r' <"$OUT" | tr '\n' ' ' | cut -c1-300)"
  for kind in $kinds; do
    mkdir "$kind"
    pandoc -o "$kind/$doc.$kind" "word/$doc.docx" 2>/dev/null || fail "pandoc could not write $kind"
    keep "$kind/$doc.$kind"
    vox_doc "$(native_path "$kind/$doc.$kind")" -noimmersive -trigger "$trigger"
    expect_line "...converting $doc.$kind to voxtrim.html using pandoc.exe..."
    reader=$kind
    [ "$kind" = md ] && reader=markdown
    grep -qx -- "$reader" .pandoc-args || fail "$kind: pandoc was not asked for the $reader reader"
    heard "$kind/voxtrim.html" >".heard-$kind"
    cmp -s .reference ".heard-$kind" || fail "$kind: what is heard differs from the .docx"
    expect_intact "$kind/$doc.$kind"
  done
done 3<<'KINDS'
bigfile-01|Welcome to BlogCFC|odt epub
sample|Welcome to ONLYOFFICE|odt md epub
test03|Each license name|md epub
test04|fairly simple word document|odt md epub
test11|This is a test for parsing|odt rtf md epub
test17|Lorem ipsum dolor|odt md epub
KINDS

# doc_of KIND FILE WORDS: a document of that kind whose one marked section
# says WORDS.
doc_of() {
  printf 'Before\n\n<< immersive >>\n\n%s\n\n<< endimmersive >>\n' "$3" >"$WORK/.src.md"
  if [ "$1" = md ]; then
    cp "$WORK/.src.md" "$2"
  else
    pandoc --metadata title=Novel -o "$2" "$WORK/.src.md"
  fi
}

case_begin "doc: the newest document of a folder, lock files and empty ones passed over"
mkdir docs
age=600
for kind in docx odt rtf md epub; do
  doc_of "$kind" "docs/novel-$kind.$kind" "Words from $kind"
  touch -d "$age seconds ago" "docs/novel-$kind.$kind"
  age=$((age - 100))
done
touch docs/novel-rtf.rtf                   # the newest
: >docs/empty.odt                          # still being written
printf 'lock' >"docs/.~lock.novel-odt.odt#"  # LibreOffice has one open
printf 'lock' >"docs/~\$novel-docx.docx"     # so has Word
printf 'text' >docs/notes.txt
vox_doc "$(native_path docs/)"
expect_rc 1
expect_out <<OUT
...scanning $(native_path docs/)...
...converting novel-rtf.rtf to voxtrim.html using pandoc.exe...
...processing...
...found << immersive >>
...found << endimmersive >>
...done
OUT
[ "$(heard docs/voxtrim.html)" = "Words from rtf" ] || fail "not the newest document: $(heard docs/voxtrim.html)"
# Without a fresh one, the newest is too old, as with -word.
rm docs/voxtrim.html && touch -d "1 hour ago" docs/*
touch -d "50 minutes ago" docs/novel-md.md
vox_doc "$(native_path docs/)"
expect_line "...file novel-md.md too old!"
vox_doc "$(native_path docs/)" -anytime
expect_line "...converting novel-md.md to voxtrim.html using pandoc.exe..."

case_begin "doc: a folder written without its final separator is that folder"
mkdir novel
doc_of odt novel/draft.odt "Words of the draft"
vox_doc "$(native_path novel)" -anytime
expect_rc 1
expect_out <<OUT
...scanning $(native_path novel/)...
...converting draft.odt to voxtrim.html using pandoc.exe...
...processing...
...found << immersive >>
...found << endimmersive >>
...done
OUT
[ "$(heard novel/voxtrim.html)" = "Words of the draft" ] || fail "not the draft: $(heard novel/voxtrim.html)"

case_begin "doc: a named document is taken whatever its age, also through markdown"
doc_of odt "Old Draft.ODT" "Kept words"
touch -d "2 days ago" "Old Draft.ODT"
vox_doc "$(native_path "Old Draft.ODT")" -markdown
expect_line "...converting Old Draft.ODT to voxtrim.txt using pandoc.exe..."
grep -q "Kept words" voxtrim.txt || fail "voxtrim.txt does not hold the section"
grep -qx odt .pandoc-args || fail "pandoc was not asked for the odt reader"

# Each row: the file named, and the line that refuses it.
while IFS='|' read -r -u 3 name said; do
  case_begin "doc: $name is refused, nothing touched"
  printf 'text' >"$name"
  echo "earlier" >voxtrim.html
  keep "$name" voxtrim.html
  vox_doc "$(native_path "$name")"
  expect_rc 1
  shown=$(native_path "$name")
  printf '%s\n' "${said//NAME/$shown}" | expect_out
  expect_intact "$name" voxtrim.html
  expect_absent .pandoc-args
done 3<<'REFUSED'
novel.doc|...NAME is not a document voxtrim can read (docx, odt, rtf, md, epub)!
notes.txt|...NAME is not a document voxtrim can read (docx, odt, rtf, md, epub)!
novel.docx.part|...NAME is not a document voxtrim can read (docx, odt, rtf, md, epub)!
REFUSED

case_begin "doc: a missing document or folder"
vox_doc "$(native_path missing.odt)"
expect_out <<OUT
...file $(native_path missing.odt) not found!
...run check.bat (or the same command with -check) to see what to do
OUT
vox_doc "$(native_path nowhere/)"
expect_out <<OUT
...folder $(native_path nowhere/) not found!
...run check.bat (or the same command with -check) to see what to do
OUT
