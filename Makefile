# `make run` builds the program and what it loads, then starts it; `make test`
# builds everything else too and runs every test;
# `make tidy` runs clang-tidy over the engine and the program (minutes, so not in `make test`).
# `make asan` and `make tsan` build into build-asan/ and build-tsan/ and run the
# tests under AddressSanitizer with UBSan, and under ThreadSanitizer (slow, so
# not in `make test`; TESTS=regex narrows the run).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build program run test bench tidy clean asan tsan

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The program alone, with what it needs at run time: the engine's shared
# library, which it loads from its own folder, and the user's guide copied
# beside it. The test programs are left to `make build` and `make test`, so
# a first `make run` opens the window without waiting for them.
program: configure
	@cmake --build $(BUILD_DIR) --target tenvik_app Tenvik130 -j $(JOBS)

run: program
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen TZ=UTC LANG=C.UTF-8 ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)

tidy: configure
	@JOBS=$(JOBS) bash scripts/tidy.sh $(BUILD_DIR)

# A sanitizer build: its own folder, every target built with the sanitizers,
# then CTest with options that make every finding fail its test. Qt is not
# built with ThreadSanitizer: the checker ignores what Qt's own threads do
# (ignore_noninstrumented_modules), and still sees every access of ours. The
# engine lets a child forked from a threaded host start threads, which the
# checker refuses unless told to go on (die_after_fork=0). The thread a lease
# on the first thread names ends by itself once idle and is joined at the
# next lease or at Terminate, so that no code of the engine runs once a host
# has let it go: a host that ends without Terminate leaves it unjoined, which
# the checker would call a leak (report_thread_leaks=0). Leaks inside system
# libraries the program only calls are listed in tests/sanitizers/leaks.supp.
# A test whose only fault is LeakSanitizer's own tracer crashing at exit is
# run once more (scripts/sanitized_ctest.sh says why).
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/leaks.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:die_after_fork=0:report_thread_leaks=0
TESTS ?= .

asan: SANITIZE = address;undefined
tsan: SANITIZE = thread
asan tsan: setup
	@cmake -S . -B build-$@ -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DTENVIK_SANITIZE=$(SANITIZE)" >/dev/null
	@cmake --build build-$@ -j $(JOBS)
	@cd build-$@ && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen TZ=UTC LANG=C.UTF-8 \
	  bash $(CURDIR)/scripts/sanitized_ctest.sh -j $(JOBS) -R '$(TESTS)'

clean:
	@rm -rf $(BUILD_DIR)
