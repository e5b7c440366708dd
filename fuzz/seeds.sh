#!/usr/bin/env bash
# Gathers the seed corpus of every fuzz target into OUT/<target>/, from the
# test fixtures, the command lines of the end-to-end cases, the real
# documents (VOXTRIM_REALDOCS, else shared/realdocs beside the repository,
# when they are there) and a few small
# archives made by make_zip_seeds.py.
#
#   fuzz/seeds.sh OUT
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
FIXTURES=$ROOT/tests/fixtures
REALDOCS=${VOXTRIM_REALDOCS:-$(cd "$ROOT/.." && pwd)/shared/realdocs}
OUT=$1
rm -rf "$OUT"
while read -r target; do mkdir -p "$OUT/$target"; done <"$HERE/targets.txt"

n=0
seed() {  # seed TARGET BYTES...  (printf formats)
  local target=$1
  shift
  n=$((n + 1))
  printf "$@" >"$OUT/$target/seed_$n"
}

# Command lines: the invocations of the end-to-end cases, as typed.
sed -n 's/^[[:space:]]*\([A-Z_]*=[^ ]* \)*vox \(.*\)$/\2/p' "$ROOT"/tests/e2e/cases/*.sh |
  sed 's/[<>|].*$//' | sort -u | while IFS= read -r line; do
    n=$((n + 1))
    printf '%s' "$line" >"$OUT/fuzz_command_line/e2e_$n"
  done
seed fuzz_command_line '%s' '-html "d:\novel\my  story.html" -trigger "Chapter 1 " -mdash'
seed fuzz_command_line '%s' '/gdocs ~downloads~ /cleanup /edge ~default~ /mode -12'
seed fuzz_command_line '%s' '--word d:\novel\ --pandoc "C:\Program Files\pandoc\" --markdown'
seed fuzz_command_line '%s' 'html a.html "" -mdash "unterminated'
seed fuzz_command_line '%s' '-HTML a"b c"d.html -? -version'

# Placeholders: the first byte picks skip_ip, the values and the addresses.
for choice in '\x00' '\x02' '\x04' '\x08' '\x11' '\x88'; do
  seed fuzz_placeholders "$choice%s" '~nearby~pandoc.exe'
  seed fuzz_placeholders "$choice%s" '~documents~novel\ ~downloads~~documents~'
  seed fuzz_placeholders "$choice%s" '~downloads~\file.zip ~user~ ~USER~ ~User~ ~host~ ~HOST~'
  seed fuzz_placeholders "$choice%s" '~tempfolder~~currentfolder~~programfolder~~timestamp~'
  seed fuzz_placeholders "$choice%s" '~ipall~ ~ip~ ~ip~all~ ~~ipall~~'
done

# Patterns: a byte whose lowest bit ignores letter case, the text, a zero byte,
# the pattern.
for pair in 'voxtrim - Microsoft Edge|voxtrim*' 'My voxtrim page|voxtrim*' \
  'VOXTRIM.html|voxtrim*' 'abcabc|a*c' 'hello world|*o w?rld' 'acabc|*a?c' \
  'abcd|a*?d' 'bar|foo||bar' 'x||x' 'a.txt.txt|*.txt'; do
  for mode in '\x00' '\x01' '\x02'; do
    seed fuzz_match_pattern "$mode%s\\x00%s" "${pair%%|*}" "${pair#*|}"
  done
done

# Page titles: the fixture and example pages as they are.
for page in "$FIXTURES"/rewrite/*.html "$ROOT"/examples/*.html; do
  cp "$page" "$OUT/fuzz_page_title/$(basename "$page")"
done
seed fuzz_page_title '%s' '<html><head><title lang="en">Night &amp; Day&#150;O&rsquo;Brien</title>'
seed fuzz_page_title '%s' '<head><!-- <title>x</title> --><script>"<title>"</script><title> a
  b </title>'

# Pages: a flags byte (emdash 1, keephash 2, markers 4, trigger 8; the run
# on a file when the high bits are zero), the trigger's length, the trigger,
# the page. The fixture pages go in with every combination of the four.
for page in "$FIXTURES"/rewrite/*.html "$ROOT"/examples/*.html; do
  base=$(basename "$page")
  for flags in $(seq 0 15); do
    high=$(( flags % 3 == 0 ? 0 : 16 ))
    { printf "\\x$(printf %02x $((flags + high)))\\x09chapter 1"; cat "$page"; } \
      >"$OUT/fuzz_html_rewrite/${flags}_$base"
  done
done
# With a lexicon (flags 32): the length and text of rules added to the small
# lexicon of fuzz_lexicon.h, after the trigger.
printf 'Mara = Marra\nChapter 1 = Part one\nlamp =\nyears -- = ages\n' >"$OUT/.rules"
rules_length=$(printf '\\x%02x' "$(wc -c <"$OUT/.rules")")
for page in "$FIXTURES"/rewrite/*.html "$ROOT"/examples/*.html; do
  base=$(basename "$page")
  for flags in 36 37 44 45; do
    { printf "\\x$(printf %02x $flags)\\x09chapter 1$rules_length"; cat "$OUT/.rules" "$page"; } \
      >"$OUT/fuzz_html_rewrite/lexicon_${flags}_$base"
  done
done
# A marked section holding what the small lexicon knows, in the forms a page
# has it: references, a no-break space, a line break tag, a cut word.
page=$'<html><head><title>Siobhan</title></head><body><p>&lt;&lt; immersive &gt;&gt;</p>'
page+=$'<p>Siobhan met Zo&euml; and O&rsquo;Brien at Caer&nbsp;Dathyl, R&amp;D &lt;3 [sic]<br>'
page+=$'Caer Dr. Zo\xc3\xab\xe2\x80\x99s a b ... immersive</p><h2>Caer Dathyls <i>Siobhan</i>x'
page+=$' Sio<b>bhan</b></h2><p>&lt;&lt; endimmersive &gt;&gt;</p><p>Siobhan</p></body></html>'
seed fuzz_html_rewrite '\x24\x00\x00%s' "$page"
# -check's look inside: a flags byte (markers 1, trigger 2, pandoc's title
# 4), the trigger's length, the trigger, the page.
for page in "$FIXTURES"/rewrite/*.html "$ROOT"/examples/*.html; do
  base=$(basename "$page")
  for flags in 1 2 3 5; do
    { printf "\\x0$flags\\x09chapter 1"; cat "$page"; } >"$OUT/fuzz_check_document/${flags}_$base"
  done
done
seed fuzz_check_document '\x01\x00%s' '<html><head></head><body><p>&lt;&lt; imersive &gt;&gt;</p><p>&laquo; endimmersive</p><p>&lt;&lt; end immersive</p></body></html>'
if [ -d "$REALDOCS/gdocs-html" ]; then
  for page in "$REALDOCS"/gdocs-html/*.html; do
    base=$(basename "$page")
    { printf '\x14\x00'; cat "$page"; } >"$OUT/fuzz_html_rewrite/markers_$base"
    { printf '\x1b\x01a'; cat "$page"; } >"$OUT/fuzz_html_rewrite/trigger_$base"
  done
fi

# Markdown: keephash byte, then the text.
for text in "$FIXTURES"/markdown/*; do
  base=$(basename "$text")
  { printf '\x00'; cat "$text"; } >"$OUT/fuzz_markdown/$base"
  { printf '\x01'; cat "$text"; } >"$OUT/fuzz_markdown/keephash_$base"
done
lines() {  # lines TARGET FIRST-BYTE LINE-END LINE...
  local target=$1 first=$2 end=$3
  shift 3
  n=$((n + 1))
  { printf "$first"; printf "%s$end" "$@"; } >"$OUT/$target/seed_$n"
}
lines fuzz_markdown '\x00' '\r\n' 'intro' '\<immersive\>' '# \<\< immersive \>\>' \
  '## \<\< immersive \>\>' '> a > b' '> > nested' '>> left alone' '----' 'a -- b' \
  '**bold** and *it*' '* * *' '# ' '\x' '\< endimmersive \>' 'after'
for text in "$FIXTURES"/markdown/*; do
  { printf "\\x40$rules_length"; cat "$OUT/.rules" "$text"; } >"$OUT/fuzz_markdown/lexicon_$(basename "$text")"
done
rm "$OUT/.rules"
lines fuzz_markdown '\x40\x00' '\n' 'Siobhan' '\<\< immersive \>\>' '# Siobhan at Caer' \
  'Dathyl' '' $'Dr.\xc2\xa0Who met O\\\'Brien, Zo\xc3\xab\xe2\x80\x99s \\[sic\\] R&D <3 -- a' \
  'b' '\< endimmersive \>' 'Siobhan'

lines fuzz_markdown '\x01' '\r' '\<\<immersive\>\>' '#' ' << immersive >>' $'caf\xc3\xa9 \xff' \
  '\<\<endimmersive\>\>' '<< immersive >>' 'no end'

# Archives: made from the fixture pages, and the real exports.
python3 "$HERE/make_zip_seeds.py" "$OUT/fuzz_zip_intake" "$FIXTURES"/rewrite/*.html
if [ -d "$REALDOCS/gdocs-zip" ]; then
  for z in "$REALDOCS"/gdocs-zip/*.zip; do
    cp "$z" "$OUT/fuzz_zip_intake/real_$(basename "$z" | tr ' ' _)"
  done
fi
