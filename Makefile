# make test: install what is missing, configure, build and run the whole suite (sanitizers on).
# make run:  install, build and run the system's main job as far as it is built.
JOBS  ?= $(shell nproc)
TEST_BUILD ?= build/test
RUN_BUILD  ?= build/run
WERROR ?= $(if $(CI),ON,OFF)

.PHONY: test run deps configure-test configure-run bench clean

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

run: configure-run
	@cmake --build $(RUN_BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@bash scripts/run-main $(RUN_BUILD)

bench: configure-run
	@cmake --build $(RUN_BUILD) -j $(JOBS)
	@for b in $(RUN_BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf build
