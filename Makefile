# The two commands a newcomer needs. Everything else is plain CMake.
JOBS ?= $(shell nproc)
BIN := build/release/twinwalls

.PHONY: play test deps build bench clean

play: build
	$(BIN)

test: build
	ctest --test-dir build/release --output-on-failure -j $(JOBS)

deps:
	@scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

bench: build
	@for b in build/release/bench_*; do $$b; done

clean:
	rm -rf build
