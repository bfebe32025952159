# The two commands of the README: `make run` builds and starts the game, `make test` builds and
# runs every test. Both install what is missing first.
BUILD_DIR := build
JOBS := $(shell nproc)

.PHONY: run test build deps configure bench clean

deps:
	@bash tools/install_deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/komorebiya || [ $$? -eq 255 ]

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD_DIR)/komorebiya_bench

clean:
	rm -rf $(BUILD_DIR)
