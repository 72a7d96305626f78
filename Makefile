# `make run` builds and starts the program; `make test` builds and runs every test;
# `make tidy` runs clang-tidy over the engine and the program (minutes, so not in `make test`).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench tidy clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen TZ=UTC LANG=C.UTF-8 ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)

tidy: configure
	@JOBS=$(JOBS) bash scripts/tidy.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)
