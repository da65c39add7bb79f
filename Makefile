# Entry points for developers and CI. CMake presets hold the build settings;
# this file only chains the steps.

SHELL := bash
.SHELLFLAGS := -euo pipefail -c
JOBS ?= $(shell nproc)

SANITIZER_ENV := \
	ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps build test demo bench pictures fuzz clean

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

# The README's pictures of the three forms, taken with the Qt display's snap action.
pictures: build
	cd docs/pictures && QT_QPA_PLATFORM=offscreen ../../build/bin/pickdemo --display qt --script ../../tools/pictures.script

# Runs each fuzz target for FUZZ_SECONDS. The committed seeds in fuzz/corpus/<target> are read
# but never written: what a run adds goes to build-fuzz/corpus/<target>, and a crash, leak or
# hang to build-fuzz/artifacts/<target>/, to be minimised into fuzz/crashers/<target>/ (see
# fuzz/README.md).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := script_reader dialog_actions

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz --parallel $(JOBS)
	@failed=(); \
	for target in $(FUZZ_TARGETS); do \
		mkdir -p build-fuzz/corpus/$$target build-fuzz/artifacts/$$target; \
		dict=(); \
		if [[ -f fuzz/$$target.dict ]]; then dict=(-dict=fuzz/$$target.dict); fi; \
		echo "make fuzz: $$target for $(FUZZ_SECONDS) s"; \
		if ! $(SANITIZER_ENV) build-fuzz/bin/fuzz_$$target "$${dict[@]}" \
			-max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
			-artifact_prefix=build-fuzz/artifacts/$$target/ \
			build-fuzz/corpus/$$target fuzz/corpus/$$target; then \
			failed+=("$$target"); \
		fi; \
	done; \
	if (( $${#failed[@]} )); then \
		echo "make fuzz: $${failed[*]} failed; the inputs are in build-fuzz/artifacts/" >&2; \
		exit 1; \
	fi

clean:
	rm -rf build build-asan build-release build-fuzz
