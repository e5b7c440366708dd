# What a listener hears of real documents: markers typed into a copy of a
# Google Docs download or a Word document, then voxtrim, then the text of the
# result as the read-aloud view says it.

# shellcheck source=../document_edits.sh
source "$HERE/document_edits.sh"

# hear_copy SOURCE EDITS: a copy of SOURCE (a .zip download or a .docx) in
# this case's folder, with paragraphs typed in ("before ANCHOR: TEXT" or
# "after ANCHOR: TEXT", " ; " between them; see edit_copy).
hear_copy() {
  edit_copy "$1" "$WORK/$(basename "$1")" "$2"
}

# heard FILE: the text of voxtrim.html as it is read aloud (style sheets and
# scripts are never read, tags say nothing, references become their
# characters), or of voxtrim.txt as it stands; white space as single spaces.
heard() {
  python3 - "$1" <<'PY'
import html, re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
if sys.argv[1].endswith(".html"):
    text = re.sub(r"(?is)<(style|script)\b.*?</\1\s*>", " ", text)
    text = html.unescape(re.sub(r"<[^>]*>", "", text))
print(" ".join(text.split()))
PY
}

# One row a behaviour: what it is; the real document; what is typed into
# the copy; voxtrim's options after the source; what must be heard and what
# must not be, " ; " between them. Every row keeps text: exit code 1 (no
# -edge), a "...found" line, "...done".
while IFS='|' read -r -u 3 what doc edits options hear absent; do
  case_begin "hearing: $what"
  have_realdocs "${doc%%/*}" || continue
  hear_copy "$REALDOCS/$doc" "$edits" || { fail "could not type into a copy of $doc"; continue; }
  eval "opts=($options)"
  if [[ $doc == *.zip ]]; then
    LC_ALL=C.UTF-8 vox -gdocs "$(native_path "")" -anytime -nowait "${opts[@]}"
  else
    LC_ALL=C.UTF-8 vox -word "$(native_path "")" -pandoc "$PANDOC_OPTION" -anytime -nowait "${opts[@]}"
  fi
  expect_rc 1
  grep -q '^\.\.\.found ' "$OUT" || fail "no '...found' line in the output"
  expect_line "...done"
  result=voxtrim.html
  [[ " ${opts[*]} " == *" -markdown "* ]] && result=voxtrim.txt
  [ -f "$result" ] || { fail "$result is missing"; continue; }
  heard "$result" >.heard
  while IFS= read -r needle; do
    [ -n "$needle" ] && ! grep -qF -- "$needle" .heard && fail "not heard: $needle"
  done <<<"${hear// ; /$'\n'}"
  while IFS= read -r needle; do
    [ -n "$needle" ] && grep -qF -- "$needle" .heard && fail "heard, but must not be: $needle"
  done <<<"${absent// ; /$'\n'}"
done 3<<'TABLE'
an apostrophe written as &#39;|gdocs-zip/Coal and gas.zip|before nation&#39;s: << immersive >> ; after nation&#39;s: << endimmersive >>||nation's energy|break
list items before and after the section|gdocs-zip/Consumer rights.zip|before >Aims<: << immersive >> ; before >Product and food safety<: << endimmersive >>||Aims ; Mandatory labelling of all products containing palm oil|Labelling should be accessible to people ; Elimination of advertising
an apostrophe written as &rsquo;|gdocs-zip/Marine environment.zip|before species&rsquo; habitats: << immersive >> ; after species&rsquo; habitats: << endimmersive >>||threatened species' habitats|species’ habitats
pandoc's wrapped headings before the section|docx/test17.docx|before "Heading2": << immersive >>||Maecenas mauris lectus, lobortis et purus mattis, blandit dictum tellus.|consectetur adipiscing elit
a start marker with a capital letter|gdocs-zip/Water.zip|before >Aims<: << Immersive >> ; before >CLOSELY RELATED: << endimmersive >>||The Greens NSW will work towards:|Immersive ; immersive
a trigger with a curly apostrophe, the document a straight one|docx/bigfile-01.docx||-noimmersive -trigger "I’d like"|I'd like to call out a few special contributors below. ; Deanna Schneider added Oracle|Welcome to BlogCFC
a paragraph holding only "#", through markdown|docx/test04.docx|before Firstly, some currency symbols: << immersive >> ; after EUR - €: # ; before That’s it for page one: << endimmersive >>|-markdown|EUR - € ; break|\#
quotes and apostrophes through markdown|docx/bigfile-01.docx|before Many users have provided support: << immersive >> ; before BlogCFC makes use of code from: << endimmersive >>|-markdown|I'd like ; "No more table" conversion ; Charlie's may be found|\" ; \'
words, not pandoc's markup, through markdown: underlines, links, headings, an image|docx/test17.docx|before Maecenas non lorem: << immersive >>|-markdown|Aenean congue fringilla justo ut aliquam. ; Mauris id ex erat. Nunc vulputate ; In eleifend velit vitae libero sollicitudin euismod.|.underline ; ]( ; ![ ; media/image ; {width ; ## ; {=html}
a footnote's number and text not read, through markdown|docx/test07.docx|before THE ROBERT GORDON: << immersive >>|-markdown|Proposal Type: ; The Principal Investigator is|[^1] ; Refers to Expression of Interest
TABLE

# Small pages written here, one row a behaviour: what it is; "html" (the page
# through -html; a page without its own <html> gets a plain head) or "word"
# (the text made a Word document by pandoc from markdown, then through -word);
# the page, with \n for line breaks; voxtrim's options; what must be heard and
# what must not be, " ; " between them; a console line it must say; text the
# result file must hold as it stands.
while IFS='|' read -r -u 3 what kind page options hear absent says holds; do
  case_begin "hearing, small pages: $what"
  page=$(printf '%b' "$page")
  if [ "$kind" = html ]; then
    [[ $page == "<html"* ]] || page="<html><head><title>Page</title></head><body>$page</body></html>"
    printf '%s\n' "$page" >page.html
  else
    printf '%s\n' "$page" | pandoc -f markdown -o page.docx || { fail "pandoc failed"; continue; }
  fi
  eval "opts=($options)"
  if [ "$kind" = html ]; then
    LC_ALL=C.UTF-8 vox -html "$(native_path page.html)" -nowait "${opts[@]}"
  else
    LC_ALL=C.UTF-8 vox -word "$(native_path "")" -pandoc "$PANDOC_OPTION" -anytime -nowait "${opts[@]}"
  fi
  expect_rc 1
  grep -q '^\.\.\.found ' "$OUT" || fail "no '...found' line in the output"
  [ -n "$says" ] && expect_line "$says"
  result=voxtrim.html
  [[ " ${opts[*]} " == *" -markdown "* ]] && result=voxtrim.txt
  [ -f "$result" ] || { fail "$result is missing"; continue; }
  heard "$result" >.heard
  while IFS= read -r needle; do
    [ -n "$needle" ] && ! grep -qF -- "$needle" .heard && fail "not heard: $needle"
  done <<<"${hear// ; /$'\n'}"
  while IFS= read -r needle; do
    [ -n "$needle" ] && grep -qF -- "$needle" .heard && fail "heard, but must not be: $needle"
  done <<<"${absent// ; /$'\n'}"
  while IFS= read -r needle; do
    [ -n "$needle" ] && ! grep -qF -- "$needle" "$result" && fail "not in $result: $needle"
  done <<<"${holds// ; /$'\n'}"
done 3<<'TABLE'
Word's capital letter, through markdown|word|One.\n\n<< Immersive >>\n\nTo hear.\n\n<< endimmersive >>\n\nNot.|-markdown|To hear.|One. ; Not. ; mmersive ; <<||
Word's capital letter, through HTML|word|One.\n\n<< Immersive >>\n\nTo hear.\n\n<< endimmersive >>\n\nNot.||To hear.|One. ; Not. ; mmersive ; <<||
an end marker inside a paragraph, through markdown|word|One.\n\n<< immersive >>\n\nTo hear. << endimmersive >> Not this.\n\nNor this.|-markdown|To hear.|Not this ; Nor this ; mmersive||
a marker wrapped over two lines, through markdown|word|One.\n\nStill not. <<\nimmersive >> To hear\nthis.|-markdown|To hear this.|One. ; Still not ; mmersive ; <<||
a marker split over spans|html|<p>One.</p><p><span>&lt;&lt; </span><span class="c5">immersive</span><span> &gt;&gt;</span></p><p>To hear.</p>||To hear.|One. ; mmersive ; <<||
a marker split by a line break|html|<p>One.</p><p>&lt;&lt;\nimmersive &gt;&gt;</p><p>To hear.</p>||To hear.|One. ; mmersive ; <<||
markers inside paragraphs cut them|html|<p>Skip me. &lt;&lt; immersive &gt;&gt; Hear me.</p><p>Also.</p><p>Heard too. &lt;&lt; endimmersive &gt;&gt; Not me.</p><p>Nor me.</p>||Hear me. ; Also. ; Heard too.|Skip me ; Not me ; Nor me ; mmersive||
a marker inside a paragraph, through markdown|word|Skip me. << immersive >> Hear me.\n\nAlso.|-markdown|Hear me. ; Also.|Skip me ; mmersive||
forgiving spellings, and the word about a missing end|html|<p>One.</p><p>&lt; &lt; Immersive &gt; &gt;</p><p>To the end.</p>||To the end.|One. ; mmersive|...no << endimmersive >> after << immersive >>: reading to the end|
"end immersive" with a space|html|<p>&lt;&lt;immersive &gt;&gt;</p><p>To hear.</p><p>&lt;&lt; End Immersive &gt;&gt;</p><p>Not.</p>||To hear.|Not. ; mmersive||
a near miss is no marker|html|<p>&lt;&lt; immersive &gt;&gt;</p><p>To hear.</p><p>&lt;&lt;&lt; endimmersive &gt;&gt;&gt;</p><p>Read too.</p>||To hear. ; Read too.|||
forgiving spellings through markdown, and the word about a missing end|word|One.\n\n< < end Immersive > >\n\n\<\<IMMERSIVE \>\>\n\nTo the end.|-markdown|To the end.|One. ; mmersive|...no << endimmersive >> after << immersive >>: reading to the end|
a marker in a list item|html|<ul><li>bread</li><li>&lt;&lt; immersive &gt;&gt;</li></ul><p>To hear.</p><ul><li>milk</li><li>&lt;&lt; endimmersive &gt;&gt;</li></ul><p>Not.</p>||To hear. ; milk|bread ; Not. ; mmersive||
a trigger from a bullet|html|<p>Intro.</p><ul><li>Copied bullet line</li></ul><p>After.</p>|-noimmersive -trigger "copied bullet line"|Copied bullet line ; After.|Intro.||
list items in a Word document|word|- bread\n- << immersive >>\n\nTo hear.\n\n- milk\n- << endimmersive >>\n\nNot.||To hear. ; milk|bread ; Not. ; mmersive||
a trigger with letters written as references|html|<p>Intro.</p><p>Sibirska&iuml;a &#1055;&#1088;&#1080;&#1074;&#1077;&#1090;&nbsp;&mdash; yes</p><p>After.</p>|-noimmersive -trigger "Sibirskaïa Привет — yes"|After.|Intro.|...found Sibirskaïa Привет — yes|
comment anchors are not read|html|<p>&lt;&lt; immersive &gt;&gt;</p><p>She left<sup><a href="#cmnt1" id="cmnt_ref1">[a]</a></sup>. Nobody saw<sup><a href="#ftnt1" id="ftnt_ref1">[1]</a></sup>.</p>||She left. Nobody saw[1].|[a]||href="#ftnt1"
"#" is a break only as a paragraph of its own|html|<html><head><title>#1</title><style>p{color:#ff0000}</style></head><body><p>&lt;&lt; immersive &gt;&gt;</p><p>EBook #60153, C#, #NUM!</p><p># # #</p><p><a href="#ftnt1">[1]</a></p></body></html>||EBook #60153, C#, #NUM! ; ... break ... ; [1]|||color:#ff0000 ; <title>#1</title> ; href="#ftnt1"
-keephash keeps every "#"|html|<p>&lt;&lt; immersive &gt;&gt;</p><p>###</p><p>C#</p>|-keephash|### ; C#|break||
low quotes|html|<p>&lt;&lt; immersive &gt;&gt;</p><p>&bdquo;Ja&ldquo;, sagte er. „Nein“ &sbquo;so&lsquo;</p>||"Ja", sagte er. "Nein" 'so'|„ ; ‚||"Ja", sagte er. "Nein" 'so'
-keepaccent keeps é as written, and a trigger without it still finds it|html|<p>Before.</p><p>L’été où él lit: caf&eacute; &#233;t&#233;.</p>|-keepaccent -noimmersive -trigger "l'ete où él"|L'été où él lit: café été.|Before. ; ete||caf&eacute;
without it é is read as e|html|<p>&lt;&lt; immersive &gt;&gt;</p><p>L’été, caf&eacute;.</p>||L'ete, cafe.|é||
a stray quote in an attribute name keeps what follows out|html|<p>&lt;&lt; immersive &gt;&gt;</p><p>Inside.</p><p>&lt;&lt; endimmersive &gt;&gt;</p><ul><li>Item <span title="x" data-y"="">odd</span>.</li></ul><p>Outside one.</p><p>He said "stop.</p><p>Outside two.</p>||Inside.|odd ; Outside ; stop||
a quote in a comment hides no marker|html|<!-- a " b --><p>&lt;&lt; immersive &gt;&gt;</p><p>Inside.</p><p>&lt;&lt; endimmersive &gt;&gt;</p><p>After.</p>||Inside.|After.|...found << endimmersive >>|
TABLE

# Real documents with markers typed the ways a writer types them.
while IFS='|' read -r -u 3 what doc edits options hear absent; do
  case_begin "hearing, spellings: $what"
  have_realdocs "${doc%%/*}" || continue
  hear_copy "$REALDOCS/$doc" "$edits" || { fail "could not type into a copy of $doc"; continue; }
  eval "opts=($options)"
  if [[ $doc == *.zip ]]; then
    LC_ALL=C.UTF-8 vox -gdocs "$(native_path "")" -anytime -nowait "${opts[@]}"
  else
    LC_ALL=C.UTF-8 vox -word "$(native_path "")" -pandoc "$PANDOC_OPTION" -anytime -nowait "${opts[@]}"
  fi
  expect_rc 1
  result=voxtrim.html
  [[ " ${opts[*]} " == *" -markdown "* ]] && result=voxtrim.txt
  [ -f "$result" ] || { fail "$result is missing"; continue; }
  heard "$result" >.heard
  while IFS= read -r needle; do
    [ -n "$needle" ] && ! grep -qF -- "$needle" .heard && fail "not heard: $needle"
  done <<<"${hear// ; /$'\n'}"
  while IFS= read -r needle; do
    [ -n "$needle" ] && grep -qF -- "$needle" .heard && fail "heard, but must not be: $needle"
  done <<<"${absent// ; /$'\n'}"
done 3<<'TABLE'
spaced brackets and "End Immersive"|gdocs-zip/Water.zip|before >Aims<: < < Immersive > > ; before >CLOSELY RELATED: <<End Immersive >>||The Greens NSW will work towards:|mmersive ; CLOSELY RELATED
Word's capital through markdown|docx/bigfile-01.docx|before Many users have provided support: << Immersive >> ; before BlogCFC makes use of code from: << end immersive >>|-markdown|I'd like|mmersive ; Welcome to BlogCFC
a marker in a list of a real download|gdocs-zip/Consumer rights.zip|before Mandatory labelling of all products: << immersive >> ; before >Product and food safety<: << endimmersive >>||Mandatory labelling of all products containing palm oil|Aims ; Elimination of advertising ; mmersive
TABLE
