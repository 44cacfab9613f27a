# make test: install what is missing, configure, build and run the whole suite (sanitizers on).
# make run:  install, build and run the system's main job as far as it is built: with a display
#            the editor on the bundled sample project, without one the sample's build and download.
# make fuzz: build the libFuzzer targets with clang and fuzz each for FUZZ_SECONDS (see fuzz/run).
# make install PREFIX=DIR: build the programs and install them under DIR (default /usr/local).
# make uninstall PREFIX=DIR: remove what make install put under DIR.
# make package: build the Debian package of the programs (build/run/qx_<version>_<arch>.deb), the
#            same bytes from the same commit in every clone;
#            MAINTAINER="Name <address>" sets the maintainer it names (default qx@localhost).
# run, install and package need only what building and running needs (scripts/install-deps);
# test, fuzz and bench also install the test tools (scripts/install-deps --test).
JOBS  ?= $(shell nproc)
TEST_BUILD ?= build/test
RUN_BUILD  ?= build/run
WERROR ?= $(if $(CI),ON,OFF)

# Debug information of the two GCC builds. CI needs only line tables: the sanitizers' reports and
# the optimiser's warnings are the same, and the builds are markedly shorter.
TEST_DEBUG ?= $(if $(CI),-g1,-g)
RUN_DEBUG  ?= $(if $(CI),-g1,-g)

# The compiler cache (when installed: CMake uses it by itself) keys on paths relative to the
# checkout and not on the build folder, so the three builds and fresh clones reuse what was
# compiled before.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
# The run build's debug information names its build folder (mapped to a path relative to the
# checkout, see RUN_PREFIX_MAP), and the cache does not see the mapping's new name unless it keys
# on the folder: it then keys on the mapped name, the same in every clone, so an object compiled
# in another folder with the same flags (build/bench, say) is never taken for this one's, whose
# build ids it would change.
RUN_CCACHE = env -u CCACHE_NOHASHDIR

# The run build (make run, install, package) takes the flags Debian builds its packages with,
# hardening included: fortified functions, the stack protector, read-only relocations bound at
# start-up (dpkg-buildflags, with every hardening feature). The optimisation and debug levels stay
# the build type's. The test build keeps its sanitizers instead. Fortification is taken at level 3
# (GCC 12 has it; Debian 12's flags ask for 2): level 2 checks a copy only where the destination's
# size is fixed when compiling, and the libraries' copies all go into buffers their callers pass
# with a length (libquelvo.so, libtornel.so), which level 3 checks against the length each
# routine declares for its buffer.
DEB_BUILD_MAINT_OPTIONS ?= hardening=+all
buildflag = $(filter-out -g -O2,$(shell DEB_BUILD_MAINT_OPTIONS=$(DEB_BUILD_MAINT_OPTIONS) dpkg-buildflags --get $(1) 2>/dev/null))
RUN_CPPFLAGS ?= $(patsubst -D_FORTIFY_SOURCE=2,-D_FORTIFY_SOURCE=3,$(call buildflag,CPPFLAGS))
# Debian 12's flags leave out the probes of large stack frames (stack clash) and the control-flow
# markers of indirect branches and returns, which GCC 12 has and later Debian releases ask for.
# Debian 12's C start files (crt1.o, crti.o, crtn.o) carry no marker note of their own, so the
# linker would drop the property from every program and library although all of their own code
# has the markers: the link states it (-z ibt -z shstk). The start files' code takes no indirect
# branch into itself and plays no tricks with its return addresses.
RUN_PROTECT  ?= -fstack-clash-protection -fcf-protection=full
RUN_CFLAGS   ?= $(call buildflag,CFLAGS) $(RUN_PROTECT)
RUN_CXXFLAGS ?= $(call buildflag,CXXFLAGS) $(RUN_PROTECT)
RUN_LDFLAGS  ?= $(call buildflag,LDFLAGS) -Wl,-z,ibt -Wl,-z,shstk
# The run build's files name the checkout and the build folder by paths relative to the checkout
# (in the debug information and in __FILE__), never by where they lie, so that every clone builds
# the same files. The compiler cache hands the compiler every path below CCACHE_BASEDIR relative
# to the build folder (../../panellink/..., generated/...), an uncached compile has them whole:
# both forms come out the same, the checkout's files as ./panellink/... and the build folder's as
# generated/... below the compile folder, build/run (the last map that fits a path is the one
# taken), so a cached and an uncached build make the same bytes.
RUN_SOURCE_FROM_BUILD = $(shell realpath -m --relative-to=$(abspath $(RUN_BUILD)) $(CURDIR))
RUN_PREFIX_MAP ?= -ffile-prefix-map=$(CURDIR)=. -ffile-prefix-map=$(abspath $(RUN_BUILD))=$(RUN_BUILD) \
  -ffile-prefix-map=$(abspath $(RUN_BUILD))/= -ffile-prefix-map=$(RUN_SOURCE_FROM_BUILD)=.

FUZZ_BUILD   ?= build/fuzz
FUZZ_SECONDS ?= 180
FUZZ_JOBS    ?= $(JOBS)
FUZZ_TARGETS ?=

PREFIX ?= /usr/local
# The benchmarks are built in the run folder for make bench only.
RUN_BENCH ?= OFF

.PHONY: test run deps test-deps configure-test configure-run configure-fuzz fuzz bench install uninstall package clean

deps:
	@bash scripts/install-deps

test-deps:
	@bash scripts/install-deps --test

configure-test: test-deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="$(TEST_DEBUG)" -DCMAKE_C_FLAGS_DEBUG="$(TEST_DEBUG)" \
	  -DQX_WERROR=$(WERROR) -DQX_BENCH=OFF >/dev/null

test: configure-test
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@bash scripts/run-tests $(TEST_BUILD) $(JOBS)

configure-run: deps
	@cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(RUN_CPPFLAGS) $(RUN_CXXFLAGS) $(RUN_PREFIX_MAP)" \
	  -DCMAKE_C_FLAGS="$(RUN_CPPFLAGS) $(RUN_CFLAGS) $(RUN_PREFIX_MAP)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(RUN_LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(RUN_LDFLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$(RUN_LDFLAGS)" \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(RUN_DEBUG) -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $(RUN_DEBUG) -DNDEBUG" \
	  -DQX_WERROR=$(WERROR) -DQX_TESTS=OFF -DQX_BENCH=$(RUN_BENCH) \
	  $(if $(MAINTAINER),"-DQX_PACKAGE_MAINTAINER=$(MAINTAINER)") >/dev/null

# Every program a user starts and the libraries they load: the editor, the list printer, the
# command-line build and the sample generator, the loader with its window module and its USB
# library, the simulated panel with its stand-in USB library, and the build, restore and
# panel-link libraries.
RUN_TARGETS ?= qx lumisto buildproject make_sample_files ferrandy ferrandy_window tornel simpanel \
  tornel_sim kiltrum draxel quelvo

# The editor waits for its user, so CI (which sets CI) always runs the build and download.
run: configure-run
	@$(RUN_CCACHE) cmake --build $(RUN_BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@if [ -n "$$DISPLAY" ] && [ -z "$$CI" ]; then bash scripts/run-editor $(RUN_BUILD); \
	else bash scripts/run-main $(RUN_BUILD); fi

# Only the fuzz targets and the libraries they link are built in the clang folder; line tables are
# all the debug information the sanitizers' reports need, and they keep the build short.
configure-fuzz: test-deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only \
	  -DQX_BENCH=OFF >/dev/null

fuzz: configure-fuzz
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@bash fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

bench: RUN_BENCH = ON
bench: test-deps configure-run
	@$(RUN_CCACHE) cmake --build $(RUN_BUILD) -j $(JOBS)
	@for b in $(RUN_BUILD)/bench/*_bench; do $$b; done

# Installs with sudo when the user may not write to the prefix (or DESTDIR), and records what it
# put there for make uninstall (one record for each prefix, in $(RUN_BUILD)/install-manifests).
install: configure-run
	@$(RUN_CCACHE) cmake --build $(RUN_BUILD) -j $(JOBS)
	@mkdir -p $(RUN_BUILD)/install-manifests
	@dir="$(DESTDIR)$(PREFIX)"; while [ ! -e "$$dir" ]; do dir=$$(dirname "$$dir"); done; \
	sudo=""; if [ ! -w "$$dir" ] && [ "$$(id -u)" -ne 0 ]; then sudo=sudo; fi; \
	$$sudo env DESTDIR="$(DESTDIR)" bash packaging/install-tree install $(RUN_BUILD) "$(PREFIX)" --strip

# Removes exactly what make install put under PREFIX (and DESTDIR) from this build folder.
uninstall:
	@dir="$(DESTDIR)$(PREFIX)"; while [ ! -e "$$dir" ]; do dir=$$(dirname "$$dir"); done; \
	sudo=""; if [ ! -w "$$dir" ] && [ "$$(id -u)" -ne 0 ]; then sudo=sudo; fi; \
	$$sudo env DESTDIR="$(DESTDIR)" bash packaging/install-tree uninstall $(RUN_BUILD) "$(PREFIX)"

# The package's files carry the date of the last commit (or SOURCE_DATE_EPOCH's when it is set),
# never the time of packing: the same commit makes the same package in every clone.
package: configure-run
	@$(RUN_CCACHE) cmake --build $(RUN_BUILD) -j $(JOBS)
	@epoch="$${SOURCE_DATE_EPOCH:-$$(git -C "$(CURDIR)" log -1 --format=%ct 2>/dev/null)}"; \
	if [ -n "$$epoch" ]; then export SOURCE_DATE_EPOCH="$$epoch"; \
	else echo "make package: no git commit and no SOURCE_DATE_EPOCH: the files take the packing time" >&2; fi; \
	cd $(RUN_BUILD) && cpack -G DEB

clean:
	rm -rf build
