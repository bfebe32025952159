# The two commands of the README: `make run` builds and starts the game, `make test` builds and
# runs every test (an ordinary build with its clang-tidy check, then one under the address and
# undefined-behaviour sanitizers, then the Windows build under Wine).
# Both install what is missing first.
BUILD_DIR := build
SANITIZE_DIR := build-sanitize
FUZZ_DIR := build-fuzz
JOBS := $(shell nproc)
FUZZ_SECONDS ?= 600
# Each build is configured by its preset of CMakePresets.json (release, sanitize, fuzz), in the folder
# named here.
WINDOWS_DIR := build-windows

.PHONY: run test build deps configure test-sanitize bench fuzz soak clean install deb windows \
	windows-package test-windows

deps:
	@bash tools/install_deps.sh

configure: deps
	@cmake --preset release -B $(BUILD_DIR) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The game alone: the tests, benchmarks and tools wait for `make test`.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target komorebiya
	./$(BUILD_DIR)/komorebiya || [ $$? -eq 255 ]

# The game, its data, desktop entry, icon, metadata and manual page under PREFIX (DESTDIR is honoured).
PREFIX ?= /usr/local
install: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target komorebiya
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package, in $(BUILD_DIR)/.
deb: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target komorebiya
	cd $(BUILD_DIR) && cpack

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@bash tools/tidy.sh $(BUILD_DIR)
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory test-windows

test-sanitize: deps
	@cmake --preset sanitize -B $(SANITIZE_DIR) > /dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && LSAN_OPTIONS=suppressions=$(CURDIR)/tools/leak_suppressions.txt \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The benchmarks, then the real game on a real screen: under an X server of its own and under Weston.
bench: build
	./$(BUILD_DIR)/komorebiya_bench
	@bash tools/screen_bench.sh $(BUILD_DIR)

# Each harness runs for FUZZ_SECONDS on a copy of its seed corpus; findings land in fuzz/findings/.
fuzz: deps
	@cmake --preset fuzz -B $(FUZZ_DIR) > /dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_harnesses
	@bash tools/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# The Windows game, cross-built with mingw-w64: komorebiya.exe, komorebiya-replay.exe and the test
# program in $(WINDOWS_DIR)/.
windows: deps
	@cmake --preset windows -B $(WINDOWS_DIR) -DKOMOREBIYA_LINUX_BUILD=$(CURDIR)/$(BUILD_DIR) > /dev/null
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)

# Its zip and its installer, in $(WINDOWS_DIR)/.
windows-package: windows
	@cmake --build $(WINDOWS_DIR) --target windows-package

# Its tests, under Wine; the replay tool's are compared with the Linux build's.
test-windows: build windows-package
	cd $(WINDOWS_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(WINDOWS_DIR)

# The long soak: a million random keys through the whole game on the shipped content, in parallel
# shards (KEYS and SHARDS to change it).
KEYS ?= 1000000
SHARDS ?= 8
soak: build
	@bash tools/run_soak.sh $(BUILD_DIR) $(KEYS) $(SHARDS)
