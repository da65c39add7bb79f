# Entry points for developers and CI. CMake presets hold the build settings;
# this file only chains the steps.

SHELL := bash
.SHELLFLAGS := -euo pipefail -c
JOBS ?= $(shell nproc)

SANITIZER_ENV := \
	ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps build test demo bench bench-peers pictures fuzz clean

all: build

# Every group of packages; each target below installs only the groups it needs
# (tools/install-deps.sh says which is which).
deps:
	bash tools/install-deps.sh

build:
	bash tools/install-deps.sh test
	cmake --preset default
	cmake --build --preset default --parallel $(JOBS)

# Each run prints a line per suite, the failed tests with their output and ctest's closing lines;
# ctest's whole report stays in the build folder.
test: build
	bash tests/support/run_ctest.sh default build/ctest.log
	cmake --preset asan
	cmake --build --preset asan --parallel $(JOBS)
	$(SANITIZER_ENV) bash tests/support/run_ctest.sh asan build-asan/ctest.log

# pickdemo and the modules it loads, with the packages of the group "build" only: the tests are
# left out of the build tree until the next make build or make test.
define build_demo
bash tools/install-deps.sh build
cmake --preset demo
cmake --build --preset demo --parallel $(JOBS)
endef

# The demonstration opens a real window, so it looks for a display before it installs or
# builds anything; then it builds only the program and the modules it loads.
demo:
	@if [[ -z "$${DISPLAY:-}" && -z "$${WAYLAND_DISPLAY:-}" && -z "$${QT_QPA_PLATFORM:-}" ]]; then \
		echo "make demo: no display found; run it under a virtual X server with 'xvfb-run -a make demo'" \
			"(xvfb-run comes with the Debian package xvfb)" >&2; \
		exit 2; \
	fi
	$(build_demo)
	build/bin/pickdemo

bench:
	bash tools/install-deps.sh test bench
	cmake --preset release
	cmake --build --preset release --parallel $(JOBS)
	@if [[ -x build-release/bin/qxbench ]]; then \
		mkdir -p build; \
		build-release/bin/qxbench --benchmark_out=build/bench.json --benchmark_out_format=json; \
		bash bench/accessibility.sh build-release/bin/qxbench build/bench-accessibility.json; \
	else \
		echo "make bench: build-release/bin/qxbench was not built" >&2; \
		exit 1; \
	fi
	@if [[ -x build-release/bin/qxpeers ]] && $(peers_installed); then \
		$(run_peers); \
	else \
		echo "make bench: qxpick was not compared with zenity, dialog and whiptail, which are not all" \
			"installed; make bench-peers installs them and compares"; \
	fi

# qxpick against the programs that shell users pick from lists with today: zenity on a private
# X server, dialog and whiptail in a private tmux pane. A few minutes; it needs no display or
# terminal of its own and ends every process it starts.
run_peers = mkdir -p build && build-release/bin/qxpeers --json build/bench-peers.json
peers_installed = command -v zenity >/dev/null && command -v dialog >/dev/null && \
	command -v whiptail >/dev/null && command -v tmux >/dev/null

bench-peers:
	bash tools/install-deps.sh test bench peers
	cmake --preset release
	cmake --build --preset release --parallel $(JOBS)
	$(run_peers)

# The README's pictures of the three forms in each look, taken with the Qt display's snap action by
# tools/pictures.script, through the offscreen test that holds the windows to them, on a screen
# that every window fits.
pictures:
	bash tools/install-deps.sh test
	cmake --preset default
	cmake --build --preset default --parallel $(JOBS) --target qx_qt_tests
	QX_UPDATE_PICTURES=1 QT_QPA_PLATFORM=offscreen:configfile=$(CURDIR)/tests/qt/screens/desktop.json \
		build/bin/qx_qt_tests --gtest_filter='Looks/Pictures.*'

# Runs each fuzz target for FUZZ_SECONDS. The committed seeds in fuzz/corpus/<target> are read
# but never written: what a run adds goes to build-fuzz/corpus/<target>, and a crash, leak or
# hang to build-fuzz/artifacts/<target>/, to be minimised into fuzz/crashers/<target>/ (see
# fuzz/README.md). Every target runs even when an earlier one failed.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := script_reader dialog_actions
FUZZ_FLAGS := -timeout=10 -print_final_stats=1
FUZZ_FLAGS_script_reader := -dict=fuzz/script_reader.dict
# A user needs many actions to reach deep states, so long inputs come from the start.
FUZZ_FLAGS_dialog_actions := -max_len=2048 -len_control=0

define fuzz_run
	echo "make fuzz: $(1) for $(FUZZ_SECONDS) s"; \
	mkdir -p build-fuzz/corpus/$(1) build-fuzz/artifacts/$(1); \
	$(SANITIZER_ENV) build-fuzz/bin/fuzz_$(1) $(FUZZ_FLAGS) $(FUZZ_FLAGS_$(1)) \
		-max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build-fuzz/artifacts/$(1)/ \
		build-fuzz/corpus/$(1) fuzz/corpus/$(1) || failed+=($(1));
endef

fuzz:
	bash tools/install-deps.sh fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz --parallel $(JOBS)
	@failed=(); \
	$(foreach target,$(FUZZ_TARGETS),$(call fuzz_run,$(target))) \
	if (( $${#failed[@]} )); then \
		echo "make fuzz: $${failed[*]} failed; the inputs are in build-fuzz/artifacts/" >&2; \
		exit 1; \
	fi

clean:
	rm -rf build build-asan build-release build-fuzz
