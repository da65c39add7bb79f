# Entry points for developers and CI. CMake presets hold the build settings;
# this file only chains the steps.

SHELL := bash
.SHELLFLAGS := -euo pipefail -c
JOBS ?= $(shell nproc)

SANITIZER_ENV := \
	ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps build test demo bench clean

all: build

deps:
	bash tools/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default --parallel $(JOBS)

test: build
	ctest --preset default
	cmake --preset asan
	cmake --build --preset asan --parallel $(JOBS)
	$(SANITIZER_ENV) ctest --preset asan

# The demonstration opens a real window, so it needs a display to draw on.
demo: build
	@if [[ -z "$${DISPLAY:-}" && -z "$${WAYLAND_DISPLAY:-}" && -z "$${QT_QPA_PLATFORM:-}" ]]; then \
		echo "make demo: no display found; run it under a virtual X server with 'xvfb-run -a make demo'"; \
		exit 2; \
	fi; \
	if [[ -x build/bin/pickdemo ]]; then \
		exec build/bin/pickdemo; \
	elif [[ -x build/bin/formrun ]]; then \
		exec build/bin/formrun --display qt :Test:sample --alias Test=build/tests/modules; \
	else \
		echo "make demo: neither build/bin/pickdemo nor build/bin/formrun was built" >&2; \
		exit 1; \
	fi

bench: deps
	cmake --preset release
	cmake --build --preset release --parallel $(JOBS)
	@if [[ -x build-release/bin/qxbench ]]; then \
		mkdir -p build; \
		build-release/bin/qxbench --benchmark_out=build/bench.json --benchmark_out_format=json; \
	else \
		echo "make bench: build-release/bin/qxbench was not built"; \
	fi

clean:
	rm -rf build build-asan build-release
