#!/usr/bin/env bash
# Runs the end-to-end cases against a built voxtrim, as a user would: each case
# starts in a fresh empty folder, runs the program with standard input at its
# end unless the case says otherwise, and checks the exact console bytes, the
# exit code and the files left behind.
#
#   run.sh [--wine] PATH-TO-VOXTRIM [CASE-FILE...]
#
# One run shares nothing with another that runs beside it: it has an X
# display of its own (its own Xvfb, when Xvfb is installed), under Wine a
# copy of the Wine prefix (its registry, its user folders, its desktop and
# foreground window) and a state folder of its own. With
# VOXTRIM_E2E_FAILURES naming a file, each failed case adds a line
# "linux|windows<TAB>case" to it.
set -u
# `... | expect_out` must record a failure in this shell, not in a subshell.
shopt -s lastpipe

WINE=0
if [ "${1:-}" = "--wine" ]; then
  # The whole run, and every Windows program its cases start, keeps the
  # address layout that Wine's start needs (see scripts/wine-layout).
  if [ -z "${VOXTRIM_WINE_LAYOUT:-}" ]; then
    VOXTRIM_WINE_LAYOUT=1 exec "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-layout" \
      bash "${BASH_SOURCE[0]}" "$@"
  fi
  WINE=1
  shift
fi
BIN=$(readlink -f "$1")
shift
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
FIXTURES=$(cd "$HERE/../fixtures" && pwd)
# Real documents by others, which the repository does not hold.
REALDOCS=${VOXTRIM_REALDOCS:-$(cd "$HERE/../../.." && pwd)/shared/realdocs}
CASE_FILES=("$@")
[ ${#CASE_FILES[@]} -eq 0 ] && CASE_FILES=("$HERE"/cases/*.sh)

export WINEDEBUG=${WINEDEBUG:--all}
exec </dev/null
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/voxtrim-e2e.XXXXXX")
XVFB_PID=""
# Commands a case file adds, run when the run ends however it ends.
FINISH_HOOKS=()
finish_run() {
  local hook
  for hook in "${FINISH_HOOKS[@]}"; do eval "$hook"; done
  [ "$WINE" -eq 1 ] && WINEPREFIX=$ROOT/wineprefix wineserver -k >/dev/null 2>&1
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    local tries=0
    while kill -0 "$XVFB_PID" 2>/dev/null && [ "$tries" -lt 100 ]; do
      tries=$((tries + 1))
      sleep 0.05
    done
  fi
  rm -rf "$ROOT"
}
trap finish_run EXIT
BUILD_NAME=$([ "$WINE" -eq 1 ] && echo windows || echo linux)

# A display of this run's own: windows, focus and keys of cases that run
# beside it never meet its own. Xvfb tells the display it took through the
# descriptor, once it accepts connections.
if command -v Xvfb >/dev/null; then
  # Started from a subshell, so that it is no child of this shell: a case's
  # plain `wait` waits for what the case started, not for the display.
  (Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ROOT/.display" >/dev/null 2>&1 &
    echo $! >"$ROOT/.xvfb.pid")
  XVFB_PID=$(cat "$ROOT/.xvfb.pid")
  tries=0
  until [ -s "$ROOT/.display" ] || ! kill -0 "$XVFB_PID" 2>/dev/null || [ "$tries" -gt 600 ]; do
    tries=$((tries + 1))
    sleep 0.05
  done
  if [ -s "$ROOT/.display" ]; then
    export DISPLAY=":$(head -n1 "$ROOT/.display")"
  else
    echo "e2e: Xvfb did not start; the cases use DISPLAY=${DISPLAY:-(none)}"
  fi
fi

# The user's home, and with it Documents and Downloads, is this run's own: a
# case that writes into ~downloads~ or ~documents~ neither meets nor leaves
# files in the real ones, nor in another run's.
REAL_HOME=${HOME:-/root}
export HOME=$ROOT/home
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME

# Under Wine a prefix of this run's own, copied from the one it was given
# (made once by `make wine-prefix`): the registry, the user's folders and the
# window station are the prefix's, its wineserver is this run's alone. The
# user's folders that Wine links into the real home follow the run's home.
if [ "$WINE" -eq 1 ] && [ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/system.reg" ]; then
  cp -a "$WINEPREFIX" "$ROOT/wineprefix"
  export WINEPREFIX=$ROOT/wineprefix
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    [ -L "$link" ] || continue
    target=$(readlink "$link")
    case $target in
      "$REAL_HOME" | "$REAL_HOME"/*)
        mkdir -p "$HOME${target#"$REAL_HOME"}"
        ln -sfn "$HOME${target#"$REAL_HOME"}" "$link"
        ;;
    esac
  done
  # The run's Wine server stays up until the run ends (finish_run stops
  # it). Left to itself it ends three seconds after the last Windows
  # program, and a program that starts just as it is ending fails before
  # its first line: a busy machine leaves such gaps between cases. Started
  # from a subshell, so that it is no child of this shell.
  (wineserver -p </dev/null >/dev/null 2>&1 &)
fi

# Remembered state (the user's local application data) lives in this run.
export XDG_STATE_HOME=$ROOT/.state

passed=0
failed=0
skipped=0
CASE=""
CASE_FAILED=0
CASE_NUMBER=0
OUT=""
RC=0

finish_case() {
  [ -z "$CASE" ] && return
  if [ "$CASE_FAILED" -eq 2 ]; then
    skipped=$((skipped + 1))
  elif [ "$CASE_FAILED" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $CASE"
    [ -n "${VOXTRIM_E2E_FAILURES:-}" ] && printf '%s\t%s\n' "$BUILD_NAME" "$CASE" >>"$VOXTRIM_E2E_FAILURES"
  fi
  CASE=""
}

# Starts a case in a fresh empty folder, which becomes the current folder.
case_begin() {
  finish_case
  CASE="$1"
  CASE_FAILED=0
  CASE_NUMBER=$((CASE_NUMBER + 1))
  WORK="$ROOT/case$CASE_NUMBER"
  mkdir -p "$WORK"
  cd "$WORK" || exit 2
}

fail() {
  CASE_FAILED=1
  echo "  [$CASE] $*"
}

# Runs voxtrim with the given parameters; standard input comes from the
# caller (default: at its end). Output goes to $OUT, the exit code to $RC.
vox() {
  OUT="$WORK/.stdout"
  local started=${EPOCHREALTIME/./}
  if [ "$WINE" -eq 1 ]; then
    wine_run "$BIN" "$@" >"$OUT" 2>"$WORK/.stderr"
  else
    "$BIN" "$@" >"$OUT" 2>"$WORK/.stderr"
  fi
  RC=$?
  echo $(((${EPOCHREALTIME/./} - started) / 1000)) >"$WORK/.run-ms"
}

# A Windows program under Wine, Wine's own errors going to its standard
# error, which a failed check shows: a program that ends before its first
# line has only them to tell why.
wine_run() { WINEDEBUG=-all,err+all wine "$@"; }

# True when the real documents of folder $1 (docx, gdocs-zip...) are there.
# Otherwise the case is skipped with a message, or fails when
# VOXTRIM_REQUIRE_REALDOCS=1 says that they must be there.
have_realdocs() {
  [ -d "$REALDOCS/$1" ] && return 0
  if [ "${VOXTRIM_REQUIRE_REALDOCS:-0}" = 1 ]; then
    fail "the real documents are missing: $REALDOCS/$1 (set VOXTRIM_REALDOCS)"
  else
    CASE_FAILED=2
    echo "SKIPPED: $CASE (no real documents in $REALDOCS/$1: set VOXTRIM_REALDOCS to a" \
      "folder that holds docx/, gdocs-html/ and gdocs-zip/, or put them in shared/realdocs" \
      "beside the repository)"
  fi
  return 1
}

expect_rc() {
  [ "$RC" -eq "$1" ] && return
  if [ -s "$OUT" ]; then
    fail "exit code $RC, expected $1; the output ends:"
    show_output_end
  else
    fail "exit code $RC, expected $1, and not a line of output"
  fi
  show_stderr
}

# The last lines the run printed.
show_output_end() {
  tr -d '\r' <"$OUT" | tail -6 | cut -c1-300 | sed 's/^/    /'
}

# What the run wrote to its standard error (Wine's own complaints among it),
# when a check of its output failed.
show_stderr() {
  # A run that printed nothing: how long it took tells a program that never
  # started from one whose output went missing.
  [ -s "$OUT" ] || [ ! -s "$WORK/.run-ms" ] || echo "    the run printed nothing and took $(cat "$WORK/.run-ms") ms"
  [ -s "$WORK/.stderr" ] || return 0
  echo "    standard error:"
  cut -c1-300 "$WORK/.stderr" | sed 's/^/    /' | head -10
}

# The console output must be exactly the lines on standard input, each
# ending in CR LF.
expect_out() {
  local expected="$WORK/.expected"
  sed 's/$/\r/' >"$expected"
  if ! cmp -s "$expected" "$OUT"; then
    fail "console output differs (expected, then actual):"
    diff <(cat -A "$expected") <(cat -A "$OUT") | cut -c1-300 | sed 's/^/    /' | head -40
    show_stderr
  fi
}

# expect_following "LINE//LINE&&LINE//LINE": each group of lines ("&&"
# between groups) stands in the output, its lines one right after the
# other.
expect_following() {
  tr -d '\r' <"$OUT" >"$WORK/.lines"
  local group rest=$1
  while :; do
    group=${rest%%&&*}
    printf '%s' "$group" | awk -v RS='//' '{ print }' >"$WORK/.wanted"
    if ! python3 - "$WORK/.lines" "$WORK/.wanted" <<'PY'; then
import sys
have = open(sys.argv[1]).read().splitlines()
want = open(sys.argv[2]).read().splitlines()
sys.exit(0 if any(have[i:i + len(want)] == want for i in range(len(have))) else 1)
PY
      fail "the lines $(tr '\n' '|' <"$WORK/.wanted") do not follow one another in:"
      sed 's/^/    /' "$WORK/.lines" | head -30
    fi
    [ "$rest" = "${rest#*&&}" ] && break
    rest=${rest#*&&}
  done
}

# The console output holds a line equal to the argument.
expect_line() {
  if ! grep -qxF -- "$1"$'\r' "$OUT"; then
    fail "no line '$1' in the output, which is:"
    tr -d '\r' <"$OUT" | cut -c1-300 | sed 's/^/    /' | head -20
    show_stderr
  fi
}

expect_same_file() {
  if ! cmp -s "$1" "$2"; then
    fail "$1 differs from $2"
    diff <(cat -A "$2") <(cat -A "$1") | cut -c1-300 | sed 's/^/    /' | head -20
  fi
}

# keep FILE...: remembers the bytes of each FILE for expect_intact.
keep() {
  mkdir -p "$WORK/.kept"
  local f
  for f in "$@"; do cp -p -- "$f" "$WORK/.kept/$(basename -- "$f")"; done
}

# expect_intact FILE...: each FILE still holds the bytes that keep saw.
expect_intact() {
  local f
  for f in "$@"; do
    if [ ! -e "$f" ]; then
      fail "$f is gone"
    else
      expect_same_file "$f" "$WORK/.kept/$(basename -- "$f")"
    fi
  done
}

# A file that the last run should have left; when it is missing, what that
# run said.
expect_exists() {
  [ -e "$1" ] && return
  if [ -s "${OUT:-}" ]; then
    fail "$1 is missing; the last run's output ends:"
    show_output_end
  else
    fail "$1 is missing"
  fi
  show_stderr
}
expect_absent() { [ ! -e "$1" ] || fail "$1 should not exist"; }

# The platform's form of a path in this case's folder, as the program
# prints it.
native_path() {
  if [ "$WINE" -eq 1 ]; then
    printf 'Z:%s' "$(printf '%s' "$WORK/$1" | tr / '\\')"
  else
    printf '%s' "$WORK/$1"
  fi
}
SEP=/
[ "$WINE" -eq 1 ] && SEP='\'

# pandoc for the Word cases: tools/pandoc-shim, which runs the real pandoc and
# records the arguments it was given; under Wine through the pandoc.exe that
# waits for that script, given as its folder, ending in a backslash (voxtrim
# completes it with pandoc.exe).
if [ "$WINE" -eq 1 ]; then
  PANDOC_SHIM=${VOXTRIM_PANDOC_SHIM:-$(dirname "$BIN")/tests/pandoc-shim/pandoc.exe}
  PANDOC_OPTION="Z:$(dirname "$PANDOC_SHIM" | tr / '\\')\\"
else
  PANDOC_SHIM=${VOXTRIM_PANDOC_SHIM:-$HERE/../tools/pandoc-shim}
  PANDOC_OPTION=$PANDOC_SHIM
fi

for file in "${CASE_FILES[@]}"; do
  # shellcheck source=/dev/null
  source "$file"
done
finish_case

echo "e2e ($BUILD_NAME: ${CASE_FILES[*]##*/}): $passed passed, $failed failed, $skipped skipped in ${SECONDS} s"
[ "$failed" -eq 0 ]
