# The two commands a newcomer needs. Everything else is plain CMake.
JOBS ?= $(shell nproc)
BIN := build/release/twinwalls
# Seconds each fuzzer runs for in `make fuzz`.
FUZZ_SECONDS ?= 60

.PHONY: play test test-debug web test-web deps build bench fuzz fuzz-build fuzz-smoke lint format clean \
        install uninstall package

# The game alone: no test or benchmark is built first.
play: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target twinwalls
	$(BIN)

test: build
	ctest --test-dir build/release --output-on-failure -j $(JOBS)

# The same tests built with the address and undefined-behaviour sanitizers
# (build/debug/): a sanitizer report fails its test.
test-debug: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

# The web build in headless Chromium (tests/web/run.mjs): boot, first start,
# a run, a reload, then the download, first-frame and frame-time budgets.
# WEB_ARGS="--screenshot docs/web-home.png" also saves the home screen.
test-web:
	@scripts/install-deps chromium nodejs
	@command -v npm >/dev/null || scripts/install-deps npm
	$(MAKE) web
	@$(MAKE) --no-print-directory tests/web/node_modules/.package-lock.json
	node tests/web/run.mjs $(WEB_ARGS)
	@JOBS=$(JOBS) scripts/web-tests

# The pinned puppeteer-core, on the system's Chromium: it must fetch no browser.
tests/web/node_modules/.package-lock.json: tests/web/package.json tests/web/package-lock.json
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	@touch $@

deps:
	@scripts/install-deps

# The browser version into build/web/ (Debian's emscripten; the libraries are
# built once into ~/.cache/twinwalls-web, TWINWALLS_WEB_CACHE to move it).
web:
	@JOBS=$(JOBS) scripts/web-build

# The unit tests as WebAssembly under node, in build/web-tests/; those that
# need a second process, threads or a screen skip there, saying why.
.PHONY: test-web-units
test-web-units:
	@JOBS=$(JOBS) scripts/web-tests

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# Every benchmark, the start-up tool and (when installed) the peer engines,
# then a table of each figure beside its target; BENCH_ARGS=--strict fails on
# a missed target, --markdown prints the table for the README.
bench: build
	@bench/run_bench.py $(BENCH_ARGS)

# The same, after installing the peer engines (love, godot3-server), strace (the
# fsync count) and Xvfb (the window figures).
.PHONY: bench-peers
bench-peers: build
	@scripts/install-deps love godot3-server strace xvfb
	@bench/run_bench.py $(BENCH_ARGS)

# Every fuzzer of tests/fuzz, FUZZ_SECONDS each, from its seed corpus in
# tests/fuzz/corpus/NAME/; what it learns goes to build/fuzz/corpus/NAME/ and
# a crash to build/fuzz/crashes/.
fuzz: fuzz-build
	@mkdir -p build/fuzz/crashes
	@for f in build/fuzz/tests/fuzz/fuzz_*; do \
	  name=$${f##*/fuzz_}; mkdir -p build/fuzz/corpus/$$name; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=build/fuzz/crashes/$$name- \
	      build/fuzz/corpus/$$name tests/fuzz/corpus/$$name 2> build/fuzz/$$name.log \
	    || { tail -n 40 build/fuzz/$$name.log; exit 1; }; \
	  grep -E '^stat::number_of_executed_units|^Done' build/fuzz/$$name.log || true; \
	done

fuzz-build: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# The game, its menu entry, icons, AppStream file and man page under PREFIX
# (cmake/Install.cmake); DESTDIR=/some/folder stages the tree there instead.
PREFIX ?= /usr/local
install: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target twinwalls twinwalls-man-page
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix $(PREFIX)
	@DESTDIR="$(DESTDIR)" awk '{ print ENVIRON["DESTDIR"] $$0 }' build/release/install_manifest.txt \
	  > build/release/installed-files.txt

# Removes what the last make install put in place, DESTDIR included (the
# manifest CMake writes leaves DESTDIR out, and the test of the installed
# tree rewrites it, so make install keeps its own list).
uninstall:
	cmake -DMANIFEST=build/release/installed-files.txt -P cmake/Uninstall.cmake

# The Debian package, build/package/packages/twinwalls_<version>_<arch>.deb, from
# a build of the game alone (no tests, no benchmarks) installed under /usr.
package: deps
	cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=OFF >/dev/null
	cmake --build build/package -j $(JOBS)
	cd build/package && cpack
	@ls build/package/packages/*.deb

# A few seconds of each, for CI.
fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=5

# clang-format (checking only) and clang-tidy on the files changed since this
# branch left main, uncommitted ones included; ALL=1 checks every file. Then
# the length of every source file and script (scripts/check-lengths).
lint: deps
	cmake --preset release >/dev/null
	@JOBS=$(JOBS) scripts/lint $(if $(ALL),--all)
	@scripts/check-lengths

# Formats the changed files in place (ALL=1: every file).
format: deps
	@scripts/lint --format $(if $(ALL),--all)

clean:
	rm -rf build
