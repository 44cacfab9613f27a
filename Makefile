# make test: install what is missing, configure, build and run the whole suite (sanitizers on).
# make run:  install, build and run the system's main job as far as it is built: with a display
#            the editor on the bundled sample project, without one the sample's build and download.
# make fuzz: build the libFuzzer targets with clang and fuzz each for FUZZ_SECONDS (see fuzz/run).
JOBS  ?= $(shell nproc)
TEST_BUILD ?= build/test
RUN_BUILD  ?= build/run
WERROR ?= $(if $(CI),ON,OFF)

FUZZ_BUILD   ?= build/fuzz
FUZZ_SECONDS ?= 180
FUZZ_JOBS    ?= $(JOBS)
FUZZ_TARGETS ?=

.PHONY: test run deps configure-test configure-run configure-fuzz fuzz bench clean

deps:
	@bash scripts/install-deps

configure-test: deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON \
	  -DQX_WERROR=$(WERROR) -DQX_BENCH=OFF >/dev/null

test: configure-test
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@bash scripts/run-tests $(TEST_BUILD) $(JOBS)

configure-run: deps
	@cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_WERROR=$(WERROR) >/dev/null

# Every program a user starts and the libraries they load: the editor, the list printer, the
# command-line build and the sample generator, the loader with its USB library, the simulated
# panel with its stand-in USB library, and the build, restore and panel-link libraries.
RUN_TARGETS ?= qx lumisto buildproject make_sample_files ferrandy tornel simpanel tornel_sim \
  kiltrum draxel quelvo

# The editor waits for its user, so CI (which sets CI) always runs the build and download.
run: configure-run
	@cmake --build $(RUN_BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@if [ -n "$$DISPLAY" ] && [ -z "$$CI" ]; then bash scripts/run-editor $(RUN_BUILD); \
	else bash scripts/run-main $(RUN_BUILD); fi

# Only the fuzz targets and the libraries they link are built in the clang folder; line tables are
# all the debug information the sanitizers' reports need, and they keep the build short.
configure-fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only \
	  -DQX_BENCH=OFF >/dev/null

# The compiler cache keys on paths relative to the checkout, so a fresh clone reuses earlier builds.
fuzz: configure-fuzz
	@CCACHE_BASEDIR=$(CURDIR) cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@bash fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

bench: configure-run
	@cmake --build $(RUN_BUILD) -j $(JOBS)
	@for b in $(RUN_BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf build
