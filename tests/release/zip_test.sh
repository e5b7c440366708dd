#!/usr/bin/env bash
# The Windows package as a user gets it: scripts/make-dist packs the build
# with its checksum; the archive holds the exe, the readable texts (CR LF) and
# the batch files, the read-me for writers as README.txt and the project's
# README as MANUAL.md; Windows finds the exe's version and manifest; the notices
# check refuses to pass when a notice is missing; and unpacked into a fresh
# folder that holds pandoc.exe, the voxtrim.exe inside converts a Word
# document under Wine with its default pandoc, the one beside it, and the
# check.bat inside checks the gdocs.bat inside. Last, a writer's first hour
# as README.txt tells it, on a Wine desk of its own where the test window
# is Edge: from a fresh export through check.bat to the read-aloud key.
#
#   zip_test.sh BUILD-FOLDER PANDOC-EXE RESOURCE-READER-EXE TEST-WINDOW-EXE
set -u
# Every Windows program here keeps the address layout that Wine's start
# needs (see scripts/wine-layout).
if [ -z "${VOXTRIM_WINE_LAYOUT:-}" ]; then
  VOXTRIM_WINE_LAYOUT=1 exec "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-layout" \
    bash "${BASH_SOURCE[0]}" "$@"
fi
BUILD=$(cd "$1" && pwd)
PANDOC_EXE=$2
RESOURCE_READER=$3
TEST_WINDOW=$4
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
exec </dev/null

WORK=$(mktemp -d "${TMPDIR:-/tmp}/voxtrim-dist.XXXXXX")
DESK=$WORK/desk
XVFB_PID=""
finish() {
  [ -f "$DESK/system.reg" ] && WINEPREFIX=$DESK wineserver -k >/dev/null 2>&1
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap finish EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
windows_path() {
  printf 'Z:%s' "$1" | tr / '\\'
}

# The name carries the version of the project line in CMakeLists.txt.
version=$(sed -n 's/^project(voxtrim VERSION \([0-9.]*\).*/\1/p' "$REPO/CMakeLists.txt")
name="voxtrim-$version-win64.zip"
archive=$("$REPO/scripts/make-dist" "$BUILD" "$WORK/dist") || fail "make-dist failed"
[ "$archive" = "$WORK/dist/$name" ] || fail "the archive is $archive, expected $name"

# The checksum file names the archive beside it and matches it.
if [ -f "$archive.sha256" ]; then
  grep -qx "[0-9a-f]\{64\}  $name" "$archive.sha256" ||
    fail "the checksum file is not in sha256sum's format:"$'\n'"$(cat "$archive.sha256")"
  (cd "$WORK/dist" && sha256sum --quiet -c "$name.sha256") || fail "the checksum does not match"
else
  fail "no $name.sha256 beside the archive"
fi

# Exactly these files; the texts are the repository's and the build's, with
# CR LF line ends.
expected=$(printf '%s\n' LICENSE.txt MANUAL.md README.txt THIRD-PARTY-NOTICES.txt check.bat \
  examples/changed.bat examples/gdocs.bat examples/lexicon.txt examples/story.html examples/word.bat \
  voxtrim.exe)
listed=$(unzip -Z1 "$archive" | grep -v '/$' | sort)
[ "$listed" = "$expected" ] || fail "the archive holds:"$'\n'"$listed"
mkdir "$WORK/app"
unzip -q "$archive" -d "$WORK/app" || fail "the archive does not unpack"
cmp -s "$WORK/app/voxtrim.exe" "$BUILD/voxtrim.exe" || fail "voxtrim.exe differs from the build"
same_text_crlf() {  # PACKED ORIGINAL
  local packed=$WORK/app/$1 lines crlf
  [ -f "$packed" ] || return 0
  lines=$(tr -cd '\n' <"$packed" | wc -c)
  crlf=$(grep -c $'\r$' "$packed")
  if [ "$lines" -eq 0 ] || [ "$crlf" -ne "$lines" ] ||
     [ "$(tail -c 2 "$packed" | od -An -tx1 | tr -d ' \n')" != 0d0a ]; then
    fail "$1: $crlf of $lines lines end in CR LF"
  fi
  cmp -s <(tr -d '\r' <"$packed") <(tr -d '\r' <"$2") || fail "$1 differs from $2"
}
same_text_crlf README.txt "$REPO/package/README.txt"
same_text_crlf MANUAL.md "$REPO/README.md"
same_text_crlf check.bat "$REPO/package/check.bat"
same_text_crlf examples/story.html "$REPO/examples/story.html"
same_text_crlf LICENSE.txt "$REPO/LICENSE"
same_text_crlf THIRD-PARTY-NOTICES.txt "$BUILD/THIRD-PARTY-NOTICES.txt"
same_text_crlf examples/changed.bat "$REPO/examples/changed.bat"
same_text_crlf examples/gdocs.bat "$REPO/examples/gdocs.bat"
same_text_crlf examples/word.bat "$REPO/examples/word.bat"
same_text_crlf examples/lexicon.txt "$REPO/examples/lexicon.txt"
"$REPO/scripts/check-exe" "$WORK/app/voxtrim.exe" >/dev/null ||
  fail "voxtrim.exe needs DLLs, or is not hardened or stripped"

# The notices hold the licence of each library the exe links, each taken
# from where the library came from.
notices=$WORK/app/THIRD-PARTY-NOTICES.txt
for text in \
  '. libarchive ' 'Redistribution and use in source and binary forms' \
  '. zlib' 'Permission is granted to anyone to use this software' \
  '. mingw-w64 runtime' 'Files: mingw-w64-libraries/winpthreads/*' 'License: ZPL-2.1' \
  '. GCC runtime libraries' 'GCC RUNTIME LIBRARY EXCEPTION' 'libstdc++-v3'; do
  grep -qF -- "$text" "$notices" || fail "THIRD-PARTY-NOTICES.txt lacks: $text"
done
libarchive=$(grep -m1 -o '^/[^(]*/libarchive_static\.a' "$BUILD/voxtrim.map")
python3 - "$notices" "$(dirname "$(dirname "$libarchive")")/COPYING" <<'EOF' ||
import sys
notices, copying = (open(path, encoding="utf-8").read().replace("\r", "") for path in sys.argv[1:])
sys.exit(0 if copying.strip() in notices else 1)
EOF
  fail "THIRD-PARTY-NOTICES.txt lacks the COPYING of the libarchive it links ($libarchive)"

# The notices check fails, and leaves no file, when a notice source is
# missing, when a source lacks the notice, or when something linked has none.
notices_fail() {  # WHAT EXPECTED-MESSAGE [VARIABLE=VALUE] [MAP]
  local what=$1 message=$2 setting=${3:-} map=${4:-$BUILD/voxtrim.map} out=$WORK/notices.txt
  rm -f "$out"
  if env $setting "$REPO/scripts/third-party-notices" "$map" "$out" 2>"$WORK/notices.err"; then
    fail "the notices check passes $what"
  elif ! grep -qF -- "$message" "$WORK/notices.err"; then
    fail "the notices check $what says:"$'\n'"$(cat "$WORK/notices.err")"
  fi
  [ -e "$out" ] && fail "the notices check $what leaves a file"
}
for source in LIBARCHIVE ZLIB MINGW_W64 GCC; do
  notices_fail "without the $source source" "$WORK/gone/copyright" \
    "VOXTRIM_NOTICE_$source=$WORK/gone/copyright"
done
notices_fail "with zlib's notice as GCC's" "/usr/share/doc/libz-mingw-w64-dev/copyright: " \
  "VOXTRIM_NOTICE_GCC=/usr/share/doc/libz-mingw-w64-dev/copyright"
cp "$BUILD/voxtrim.map" "$WORK/extra.map"
echo '/usr/lib/x86_64-linux-gnu/libX11.a(OpenDis.o)' >>"$WORK/extra.map"
notices_fail "with a library it does not know" "libX11.a (package libx11-dev)" "" "$WORK/extra.map"

# Windows reads the project's version, the product's names and the manifest.
numbers=$(IFS=. read -r major minor patch tweak <<<"$version"
  printf '%d.%d.%d.%d' "$((10#$major))" "$((10#${minor:-0}))" "$((10#${patch:-0}))" "$((10#${tweak:-0}))")
copyright=$(grep -m1 '^Copyright ' "$REPO/LICENSE")
wine "$RESOURCE_READER" "$(windows_path "$WORK/app/voxtrim.exe")" >"$WORK/resources" 2>"$WORK/err"
rc=$?
[ "$rc" -eq 0 ] || fail "reading the resources: exit code $rc (2: no version, 3: no manifest)"
for line in "FileVersion=$version" "ProductVersion=$version" \
  "FileVersionNumbers=$numbers" "ProductVersionNumbers=$numbers" \
  "ProductName=Voxtrim" "OriginalFilename=voxtrim.exe" "LegalCopyright=$copyright, MIT License"; do
  grep -qxF "$line" "$WORK/resources" || fail "the version resource lacks $line"
done
grep -q '^FileDescription=Voxtrim .' "$WORK/resources" || fail "the version resource lacks a FileDescription"
sed '1,/^Manifest:$/d' "$WORK/resources" >"$WORK/manifest.xml"
python3 - "$WORK/manifest.xml" <<'EOF' || fail "the manifest is wrong"
import sys
import xml.etree.ElementTree as ET
v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
compat = "{urn:schemas-microsoft-com:compatibility.v1}"
settings = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
root = ET.parse(sys.argv[1]).getroot()
problems = []
if root.tag != v1 + "assembly" or root.get("manifestVersion") != "1.0":
    problems.append(f"the root is {root.tag}")
levels = [e.get("level") for e in root.iter(v3 + "requestedExecutionLevel")]
if levels != ["asInvoker"]:
    problems.append(f"execution levels {levels}")
oses = [e.get("Id") for e in root.iter(compat + "supportedOS")]
if "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" not in oses:
    problems.append(f"supported systems {oses}")
long_paths = [(e.text or "").strip() for e in root.iter(settings + "longPathAware")]
if long_paths != ["true"]:
    problems.append(f"longPathAware {long_paths}")
for problem in problems:
    print("manifest:", problem)
sys.exit(1 if problems else 0)
EOF

# Unpacked next to pandoc: the default pandoc path finds it. The help title
# carries the project version too.
help_title=$(cd "$WORK" && wine "$WORK/app/voxtrim.exe" -help | tr -d '\r' | grep -m1 '^Voxtrim v')
[ "$help_title" = "Voxtrim v$version" ] || fail "the help title is: $help_title"
cp "$PANDOC_EXE" "$WORK/app/pandoc.exe"
mkdir "$WORK/novel"
printf '%s\n\n' 'Before' '<< immersive >>' 'Read -- this.' '<< endimmersive >>' >"$WORK/novel.md"
pandoc -f markdown-smart -o "$WORK/novel/novel.docx" "$WORK/novel.md"
folder=$(windows_path "$WORK/novel/")
(cd "$WORK/novel" && wine "$WORK/app/voxtrim.exe" -word "$folder" -mdash -nowait) \
  >"$WORK/out" 2>"$WORK/err"
rc=$?
printf '%s\r\n' "...scanning $folder..." \
  "...converting novel.docx to voxtrim.html using pandoc.exe..." "...processing..." \
  "...found << immersive >>" "...found << endimmersive >>" \
  "...1 instances of '--' replaced With '&mdash'" "...done" >"$WORK/expected"
if ! cmp -s "$WORK/out" "$WORK/expected"; then
  fail "the unpacked voxtrim.exe printed (then what was expected):"
  cat -A "$WORK/out" "$WORK/expected" "$WORK/err"
fi
[ "$rc" -eq 1 ] || fail "exit code $rc, expected 1"
grep -q 'Read &mdash; this.' "$WORK/novel/voxtrim.html" || fail "voxtrim.html lacks the kept text"

# The unpacked check.bat on the unpacked gdocs.bat, started in another
# folder as a keypad app starts a batch file: the batch file finds the
# voxtrim.exe a folder up from it and the lexicon beside it, and that
# voxtrim only checks.
rules=$(tr -d '\r' <"$REPO/examples/lexicon.txt" | grep -cv '^[[:space:]]*\(;\|$\)')
(cd "$WORK/novel" && wine cmd /c "$(windows_path "$WORK/app/check.bat")" gdocs.bat) \
  >"$WORK/checked" 2>&1
line="...check: lexicon $(windows_path "$WORK/app/examples/lexicon.txt") read: $rules rules"
tr -d '\r' <"$WORK/checked" | grep -qxF -- "$line" ||
  fail "the unpacked check.bat on gdocs.bat does not say \"$line\":"$'\n'"$(head -20 "$WORK/checked")"

# ---- A writer's first hour, as README.txt tells it --------------------------

# The writer's own desk: a copy of the Wine prefix, whose user folders and
# Program Files change below where the other suites must not see it; a
# display of its own, where no other test's window takes the focus that the
# key needs; a Wine server that stays up between the steps (one that ends
# just as the next program starts fails that program).
if command -v Xvfb >/dev/null; then
  (Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
    echo $! >"$WORK/xvfb.pid")
  XVFB_PID=$(cat "$WORK/xvfb.pid")
  tries=0
  until [ -s "$WORK/display" ] || ! kill -0 "$XVFB_PID" 2>/dev/null || [ "$tries" -gt 600 ]; do
    tries=$((tries + 1))
    sleep 0.05
  done
  [ -s "$WORK/display" ] && export DISPLAY=":$(head -n1 "$WORK/display")"
fi
[ -n "${DISPLAY:-}" ] || fail "no X display for Edge's window: install Xvfb or run under xvfb-run"
cp -a "${WINEPREFIX:-$HOME/.wine}" "$DESK"
export WINEPREFIX=$DESK
(wineserver -p </dev/null >/dev/null 2>&1 &)
profile=$DESK/drive_c/users/$(id -un)
on_c() {
  printf 'C:%s' "${1#"$DESK/drive_c"}" | tr / '\\'
}
# The browser saves into the user's Downloads, where gdocs.bat looks as it
# ships (~downloads~): nothing to edit. The prefix links that folder to the
# real home; here it is the desk's own.
downloads=$profile/Downloads
[ -L "$downloads" ] && rm "$downloads"
mkdir -p "$downloads"
# Edge where Windows keeps it, the first place -edge ~default~ looks.
edge="$DESK/drive_c/Program Files (x86)/Microsoft/Edge/Application"
mkdir -p "$edge" && cp "$TEST_WINDOW" "$edge/msedge.exe"

# Step 1: unpacked into a folder of the writer's own, whose name has a
# space, as an unpacked version's has. Nothing to unblock: this zip came
# through no browser. Step 2 (pandoc) is not for Google Docs; step 3 points
# the keypad at examples\gdocs.bat.
app="$profile/voxtrim $version"
mkdir "$app" && unzip -q "$archive" -d "$app" || fail "the archive does not unpack into $app"

# The document downloaded as "Web page (.html, zipped)": the page first,
# then its images; the part to hear between the markers.
gdocs_export() {  # ARCHIVE YEARS
  python3 - "$1" "$2" <<'EOF'
import sys, zipfile
page = ('<html><head><meta content="text/html; charset=UTF-8" http-equiv="content-type">'
        '<style type="text/css">.c1{color:#000000}</style></head><body class="c1 doc-content">'
        '<p class="c1"><span>For Ada, who kept the light.</span></p>'
        '<p class="c1"><span>&lt;&lt; immersive &gt;&gt;</span></p>'
        '<p class="c1"><span>Chapter 3</span></p>'
        f'<p class="c1"><span>The lamp had burned for {sys.argv[2]} years.</span></p>'
        '<p class="c1"><span>&lt;&lt; endimmersive &gt;&gt;</span></p>'
        '<p class="c1"><span>Notes to self: cut the storm.</span></p></body></html>')
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("TheLighthouse.html", page)
    z.writestr("images/image1.png", b"\x89PNG\r\n\x1a\n")
EOF
}
started=$EPOCHSECONDS
# Downloaded by hand a few seconds ago, then check.bat double-clicked: it
# starts in its own folder and checks gdocs.bat, whose run takes only an
# export of the last 20 seconds.
gdocs_export "$downloads/The Lighthouse.zip" forty
touch -d "@$((EPOCHSECONDS - 5))" "$downloads/The Lighthouse.zip"
log=$(windows_path "$WORK/edge.log")
(cd "$app" && VOXTRIM_TEST_LOG=$log wine cmd /c "$(on_c "$app/check.bat")") >"$WORK/check" 2>&1
rc=$?
if ! tr -d '\r' <"$WORK/check" | grep -qxF '...check: everything this command line needs was found' ||
  [ "$rc" -ne 0 ]; then
  fail "check.bat in the package's folder (exit code $rc) says:"$'\n'"$(tr -d '\r' <"$WORK/check" | head -30)"
fi

# The key: the keypad's script downloads the document again (the writer has
# changed a word since; Edge names the copy "(1)"), then starts gdocs.bat in
# a folder of the keypad app's own, the user's profile.
gdocs_export "$downloads/The Lighthouse (1).zip" fifty
(cd "$profile" && VOXTRIM_TEST_LOG=$log VOXTRIM_TEST_STOP=$(windows_path "$WORK/edge.stop") \
  VOXTRIM_TEST_TITLE="voxtrim.html - Microsoft Edge" \
  wine cmd /c "$(on_c "$app/examples/gdocs.bat")") >"$WORK/key" 2>&1
# Edge logs the key in its own time after voxtrim has pressed it.
tries=0
until grep -q '^key u' "$WORK/edge.log" 2>/dev/null || [ "$tries" -gt 600 ]; do
  tries=$((tries + 1))
  sleep 0.05
done
grep -qx 'key u control shift' "$WORK/edge.log" 2>/dev/null ||
  fail "Edge got no Ctrl+Shift+U from gdocs.bat, which said:"$'\n'"$(tr -d '\r' <"$WORK/key" | head -20)"$'\n'"Edge's log: $(tr '\n' '|' <"$WORK/edge.log" 2>/dev/null)"
touch "$WORK/edge.stop"
tries=0
until grep -qx ended "$WORK/edge.log" 2>/dev/null || [ "$tries" -gt 300 ]; do
  tries=$((tries + 1))
  sleep 0.1
done
page=$downloads/voxtrim.html
if [ ! -f "$page" ]; then
  fail "no voxtrim.html beside the export; gdocs.bat said:"$'\n'"$(tr -d '\r' <"$WORK/key" | head -20)"
elif ! grep -q 'Chapter 3' "$page" || ! grep -q 'burned for fifty years' "$page" ||
  grep -q 'forty years\|For Ada\|Notes to self' "$page"; then
  fail "voxtrim.html is not the marked part of the newest export:"$'\n'"$(head -c 800 "$page")"
fi
[ -e "$downloads/The Lighthouse (1).zip" ] && fail "gdocs.bat left the export it read (-cleanup)"
echo "a writer's first hour: $((EPOCHSECONDS - started)) s from the export to the key"

[ "$failed" -eq 0 ] && echo "the Windows package is complete, and unpacks and runs"
exit "$failed"
