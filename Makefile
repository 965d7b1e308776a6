# make run   install what is missing, build, start the tool on its virtual bus
# make test  install what is missing, build with sanitizers, run every test
# make bench build the benchmarks optimised (not the tests) and run them

PACKAGES := cmake ninja-build g++ make pkg-config qt6-base-dev qt6-serialport-dev \
            libgl-dev libgtest-dev libgmock-dev libbenchmark-dev clang-format \
            fonts-dejavu-core ccache
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)

BUILD := build
BUILD_ASAN := build-asan

.PHONY: all deps build build-asan run test bench format clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing Debian packages:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(BUILD_ASAN)/build.ninja:
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZVR_SANITIZE=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# Only the programs of the demo session are built, not the tests: a first run is quicker.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target zvr zvr-sim zvrctl zvr-demo-gen
	./tools/run-demo $(BUILD)

# Address, leak and undefined-behaviour errors fail the tests. Leaks inside Qt's or the
# system's own libraries, should any show, go into tests/lsan.supp with a reason.
test: build-asan
	cd $(BUILD_ASAN) && ZVR_NO_SYSTEM_ACTIONS=1 ZVR_LOOPBACK_ONLY=1 QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

# Only the benchmark programs and what they link are built; every program runs, and the
# target fails when one of them does.
bench: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@status=0; \
	for b in $$(find $(BUILD)/bench -maxdepth 1 -type f -name 'bench_*' -perm -u+x | sort); do \
	  echo "== $$b"; ZVR_NO_SYSTEM_ACTIONS=1 $$b || status=1; \
	done; \
	exit $$status

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
