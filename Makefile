# Thin entry points; CMake presets do the real work.
#   make run      build, then run voxtrim on the bundled example page
#   make test     every test: Linux build, the same suites under ASan and UBSan, then
#                 the Windows build under Wine
#   make windows  the static voxtrim.exe
#   make bench    benchmarks
#   make fuzz     every libFuzzer target for FUZZ_SECONDS (default 60) each
#   make stress-test  the e2e suites of both builds ROUNDS times (default 5)
#                 with every core busy; lists each case that failed
# Each target installs the Debian packages it needs first (idempotent).

SHELL := /bin/bash
.DEFAULT_GOAL := test
JOBS ?= $(shell nproc)
# Test programs side by side: the e2e case files mostly wait (for windows,
# scans, pandoc), and each has its own display, Wine prefix and state.
CTEST_JOBS ?= 4
SCRATCH ?= $(CURDIR)/build/run
export WINEDEBUG := -all
export WINEPREFIX := $(CURDIR)/build/windows/wineprefix

.PHONY: deps linux windows test test-linux test-asan test-windows run bench wine-prefix fuzz stress-test

deps:
	@scripts/install-deps

linux: deps
	cmake --preset linux >/dev/null
	cmake --build --preset linux -j $(JOBS)

windows: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)
	@scripts/check-exe build/windows/voxtrim.exe
	@scripts/make-dist build/windows dist

wine-prefix: deps
	@mkdir -p "$(WINEPREFIX)"
	@[ -f "$(WINEPREFIX)/system.reg" ] || { echo "creating the Wine prefix"; scripts/wine-layout wineboot -i >/dev/null 2>&1; wineserver -w; }
	@scripts/wine-user-prefix "$(CURDIR)/build/windows/wineprefix-user"

# Window tests need an X display: each suite gets its own Xvfb.
test-linux: linux
	xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset linux -j $(CTEST_JOBS)

test-windows: windows wine-prefix
	xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset windows -j $(CTEST_JOBS)

# The Linux suites again, built with AddressSanitizer and UBSan, leak
# detection on. The asan test preset makes every report fail its test and
# also writes it to build/asan/sanitizer-report-*, so that a report from a
# program whose exit code no test looks at fails the run too.
test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	@rm -f build/asan/sanitizer-report-*
	@xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset asan -j $(CTEST_JOBS); rc=$$?; \
	  if compgen -G "build/asan/sanitizer-report-*" >/dev/null; then \
	    cat build/asan/sanitizer-report-*; echo "sanitizer reports: see above"; rc=1; fi; \
	  exit $$rc

test: test-linux test-asan test-windows

run: linux
	@rm -rf "$(SCRATCH)" && mkdir -p "$(SCRATCH)"
	@cp examples/story.html "$(SCRATCH)/"
	@echo "== voxtrim -html story.html -mdash -nowait   (in $(SCRATCH))"
	@cd "$(SCRATCH)" && "$(CURDIR)/build/linux/voxtrim" -html story.html -mdash -nowait; rc=$$?; echo "== exit code $$rc (no -edge: the exit code reports the browser hand-off, so 1 here is no failure)"
	@echo "== what is left to be read aloud, $(SCRATCH)/voxtrim.html:"
	@cat "$(SCRATCH)/voxtrim.html"

bench: deps
	@bash bench/run.sh

ROUNDS ?= 5
stress-test: linux windows wine-prefix
	@scripts/stress-test $(ROUNDS)

FUZZ_SECONDS ?= 60
fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh
