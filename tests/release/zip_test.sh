#!/usr/bin/env bash
# The Windows package as a user gets it: scripts/make-dist packs the build,
# the archive is unpacked into a fresh folder that holds pandoc.exe, and the
# voxtrim.exe inside it converts a Word document under Wine with its default
# pandoc, the one beside it.
#
#   zip_test.sh BUILD-FOLDER PANDOC-EXE
set -u
BUILD=$(cd "$1" && pwd)
PANDOC_EXE=$2
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
exec </dev/null

WORK=$(mktemp -d "${TMPDIR:-/tmp}/voxtrim-dist.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# The name carries the version of the project line in CMakeLists.txt.
version=$(sed -n 's/^project(voxtrim VERSION \([0-9.]*\).*/\1/p' "$REPO/CMakeLists.txt")
archive=$("$REPO/scripts/make-dist" "$BUILD" "$WORK/dist") || fail "make-dist failed"
[ "$archive" = "$WORK/dist/voxtrim-$version-win64.zip" ] ||
  fail "the archive is $archive, expected voxtrim-$version-win64.zip"

# Exactly the exe, the README and the batch files, unchanged.
expected=$(printf '%s\n' README.md examples/gdocs.bat examples/word.bat voxtrim.exe)
listed=$(unzip -Z1 "$archive" | grep -v '/$' | sort)
[ "$listed" = "$expected" ] || fail "the archive holds:"$'\n'"$listed"
mkdir "$WORK/app"
unzip -q "$archive" -d "$WORK/app" || fail "the archive does not unpack"
cmp -s "$WORK/app/voxtrim.exe" "$BUILD/voxtrim.exe" || fail "voxtrim.exe differs from the build"
cmp -s "$WORK/app/README.md" "$REPO/README.md" || fail "README.md differs"
for bat in gdocs.bat word.bat; do
  cmp -s "$WORK/app/examples/$bat" "$REPO/examples/$bat" || fail "examples/$bat differs"
done
"$REPO/scripts/check-exe" "$WORK/app/voxtrim.exe" >/dev/null || fail "voxtrim.exe needs DLLs"

# Unpacked next to pandoc: the default pandoc path finds it.
cp "$PANDOC_EXE" "$WORK/app/pandoc.exe"
mkdir "$WORK/novel"
printf '%s\n\n' 'Before' '<< immersive >>' 'Read -- this.' '<< endimmersive >>' >"$WORK/novel.md"
pandoc -f markdown-smart -o "$WORK/novel/novel.docx" "$WORK/novel.md"
folder="Z:$(printf '%s' "$WORK/novel/" | tr / '\\')"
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

[ "$failed" -eq 0 ] && echo "the Windows package unpacks and runs"
exit "$failed"
