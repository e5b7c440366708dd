# What the cases that type into real documents share. Sourced by the case
# files, after run.sh has set WORK.

# edit_copy SOURCE TARGET EDITS: a copy of SOURCE (.docx or a .zip download)
# with EDITS, " ; " between them, each on the paragraph (or heading, or list
# item) whose markup holds ANCHOR (its first occurrence):
#   "before ANCHOR: TEXT", "after ANCHOR: TEXT"  a paragraph holding TEXT
#   "change ANCHOR: TEXT"                         ANCHOR itself becomes TEXT
#   "delete ANCHOR"                               the paragraph goes
edit_copy() {
  python3 - "$1" "$2" "$3" <<'PY'
import html, re, sys, zipfile
source, target, edits = sys.argv[1:]
docx = source.endswith(".docx")
with zipfile.ZipFile(source) as z:
    entries = [(i.filename, z.read(i)) for i in z.infolist()]
page = "word/document.xml" if docx else entries[0][0]
text = dict(entries)[page].decode("utf-8")
def element(at):
    if docx:
        start = max(text.rfind("<w:p>", 0, at), text.rfind("<w:p ", 0, at))
        return start, text.index("</w:p>", at) + len("</w:p>")
    opening = list(re.finditer(r"<(p|li|h[1-6])[ >]", text[:at]))[-1]
    name = opening.group(1)
    return opening.start(), text.index(f"</{name}>", at) + len(name) + 3
for edit in filter(None, edits.split(" ; ")):
    how, rest = edit.split(" ", 1)
    anchor, _, typed = rest.partition(": ")
    at = text.find(anchor)
    if at < 0:
        sys.exit(f"no {anchor!r} in {page}")
    start, end = element(at)
    if how == "change":
        text = text[:at] + typed + text[at + len(anchor):]
    elif how == "delete":
        text = text[:start] + text[end:]
    else:
        typed = html.escape(typed, quote=False)
        new = (f"<w:p><w:r><w:t>{typed}</w:t></w:r></w:p>" if docx
               else f'<p class="c1"><span>{typed}</span></p>')
        if not docx and text.startswith("<li", start):
            # Typed between list items, a paragraph splits the list in two.
            lst = max(text.rfind("<ol", 0, start), text.rfind("<ul", 0, start))
            opener = text[lst:text.index(">", lst) + 1]
            new = f"</{opener[1:3]}>{new}{opener}"
        at = start if how == "before" else end
        text = text[:at] + new + text[at:]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in entries:
        z.writestr(name, text.encode("utf-8") if name == page else data)
PY
}
