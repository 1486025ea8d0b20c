# Convenience targets around CMake. `make demo` and `make test` are the two
# commands of the README's quick start. Builds through here treat warnings as
# errors (ERRTXT_WERROR) and use Ninja when it is installed.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
NINJA := $(shell command -v ninja 2>/dev/null)
# A build folder keeps the generator it was first configured with.
configure = cmake -S . -B $(1) $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(NINJA),-G Ninja)) -DERRTXT_WERROR=ON

# The build's own steps print one line each; make's directory changes do not.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build demo test sanitize bench install clean

all: build

# What each use installs (scripts/install-deps.sh names the sets) and the
# parts of the tree it configures: everything unless a target says less.
DEPS = test
PARTS = -DERRTXT_TESTS=ON -DERRTXT_BENCHMARKS=ON

deps:
	@scripts/install-deps.sh $(DEPS)

configure: deps
	$(call configure,$(BUILD)) $(PARTS) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Opens an entry of the shipped sample file (examples/ERROR.TXT) in the
# terminal help viewer; installs and builds only the program and what it
# loads (the module, the terminal front end), not the tests. A build folder
# that make test configured keeps its tests.
DEMO_KEY ?= 130
demo: DEPS = build
demo: PARTS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DERRTXT_TESTS=OFF -DERRTXT_BENCHMARKS=OFF)
demo: configure
	cmake --build $(BUILD) -j$(JOBS) --target errtxt
	cd examples && $(abspath $(BUILD))/bin/errtxt view $(DEMO_KEY)

test: build
	ctest --test-dir $(BUILD) -j$(JOBS) --output-on-failure

# The tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	$(call configure,$(ASAN_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DERRTXT_SANITIZE=ON -DERRTXT_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ctest --test-dir $(ASAN_BUILD) -j$(JOBS) --output-on-failure

bench: DEPS = test bench
bench: build
	bench/run.sh $(BUILD)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
