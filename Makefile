# make run   install what is missing, build, start the tool on its virtual bus
# make test  install what is missing, build with sanitizers, run every test
# make package  build the Debian package build/zvr_VERSION_ARCH.deb (install: apt install ./build/zvr_*.deb)
# make bench build the benchmarks optimised (not the tests) and run them
# make fuzz  install clang's fuzzer, build the fuzz targets, run each FUZZ_SECONDS (default 60),
#            from FUZZ_SEED when given (a fixed seed tries the same inputs on every machine)
# make soak  the whole tool on a virtual large house at the bus's pace for SOAK_SECONDS
#            (default 600): memory, read-outs, log rows against the bus, event-loop stalls;
#            fails when an aim is missed (tools/soak)
# make screenshots  a PNG of every window on the demo house at 1366x768 and 1920x1080 (Xvfb)

PACKAGES := cmake ninja-build g++ make pkg-config qt6-base-dev qt6-serialport-dev \
            libgl-dev libgtest-dev libgmock-dev libbenchmark-dev clang-format \
            fonts-dejavu-core ccache dpkg-dev file
# Only make fuzz needs these: clang and its runtime libraries (libFuzzer, the sanitizers).
FUZZ_PACKAGES := clang libclang-rt-dev
# Only make screenshots needs a virtual screen.
SCREENSHOT_PACKAGES := xvfb
# make soak reads each zvrctl run's peak memory with /usr/bin/time.
SOAK_PACKAGES := time
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)

BUILD := build
BUILD_ASAN := build-asan
BUILD_FUZZ := build-fuzz
FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 600
# The fuzz build holds only what the targets need.
FUZZ_DOMAINS := common;platform;data;bus;members;modules;panel;pctouch;phone;project;tools

.PHONY: all deps fuzz-deps install-missing build build-asan run test package bench fuzz soak format clean screenshots

all: build

deps:
	@$(MAKE) --no-print-directory install-missing WANTED="$(PACKAGES)"

fuzz-deps: deps
	@$(MAKE) --no-print-directory install-missing WANTED="$(FUZZ_PACKAGES)"

install-missing:
	@missing=""; \
	for p in $(WANTED); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing Debian packages:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Line tables only (-g1): the sanitizers' reports name file and line, and a fresh build is a
# sixth quicker than with full debug information. For a debugger's view of the variables:
# cmake -B build-asan -DCMAKE_CXX_FLAGS_DEBUG=-g.
$(BUILD_ASAN)/build.ninja:
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DZVR_SANITIZE=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# Only the programs of the demo session and the manual are built, not the tests: a first run is quicker.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target zvr zvr-sim zvrctl zvr-demo-gen manual
	./tools/run-demo $(BUILD)

# The package is made from the optimised build (the programs only, not the tests): the programs (stripped), the program's
# files, the manual (ZelvaronHandleiding.pdf), desktop entry, icon, manual pages and bash completion (cmake/Package.cmake).
# dpkg-shlibdeps (dpkg-dev, with file) gives the libraries it depends on.
package: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target zvr zvrctl zvr-sim zvr-hub man_pages manual
	cd $(BUILD) && cpack -G DEB
	@ls -1 $(BUILD)/zvr_*.deb

# Address, leak and undefined-behaviour errors fail the tests. Leaks inside Qt's or the
# system's own libraries, should any show, go into tests/lsan.supp with a reason.
test: build-asan
	cd $(BUILD_ASAN) && ZVR_NO_SYSTEM_ACTIONS=1 ZVR_LOOPBACK_ONLY=1 QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

# Each target runs FUZZ_SECONDS on its seeds (tests/fuzz/corpus) and what earlier runs found
# (build-fuzz/corpus); a crash, hang or leak is kept in build-fuzz/crashes and fails the run.
$(BUILD_FUZZ)/build.ninja:
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DCMAKE_CXX_COMPILER=clang++ -DZVR_FUZZ=ON -DZVR_BUILD_TESTS=OFF -DZVR_BUILD_BENCH=OFF \
	  "-DZVR_DOMAINS=$(FUZZ_DOMAINS)"

fuzz: fuzz-deps $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets
	FUZZ_SEED=$(FUZZ_SEED) ./tests/fuzz/run-fuzz $(BUILD_FUZZ) $(FUZZ_SECONDS)

# Only the benchmark programs and what they link are built; every program runs, and the
# target fails when one of them does.
# A PNG of every window on the demo house at 1366x768 and 1920x1080 (under Xvfb), and each
# window's size against the screen: build/screenshots/.
screenshots: deps $(BUILD)/build.ninja
	@$(MAKE) --no-print-directory install-missing WANTED="$(SCREENSHOT_PACKAGES)"
	cmake --build $(BUILD) -j $(JOBS) --target zvr zvr-sim zvrctl zvr-demo-gen
	./tools/screenshots $(BUILD)

bench: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@status=0; \
	for b in $$(find $(BUILD)/bench -maxdepth 1 -type f -name 'bench_*' -perm -u+x | sort); do \
	  echo "== $$b"; ZVR_NO_SYSTEM_ACTIONS=1 $$b || status=1; \
	done; \
	exit $$status

# The programs of the optimised build only; the run's files stay in build/soak.
soak: deps $(BUILD)/build.ninja
	@$(MAKE) --no-print-directory install-missing WANTED="$(SOAK_PACKAGES)"
	cmake --build $(BUILD) -j $(JOBS) --target zvr zvr-sim zvrctl zvr-demo-gen
	SOAK_SECONDS=$(SOAK_SECONDS) ./tools/soak $(BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
