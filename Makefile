# Front door: `make run` builds and starts the editor on sample files,
# `make test` builds and runs every test, also under the sanitizers,
# `make fuzz` runs each fuzz target for FUZZ_SECONDS,
# `make lint` runs the static analysis of src/.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run test setup clean sanitized fuzz lint

# The sanitizer build: AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, unoptimised so that it compiles quickly, with
# assertions on. Every report ends the test that made it, as a failure. The
# end-to-end tests run without the leak check: it stops the process with
# ptrace at exit, which can wait forever once the terminal is gone and the
# process group orphaned.
SANITIZED_BUILD ?= build-asan
ASAN_CHECKS = halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1
UBSAN_ENV = UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: setup $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# The playground is a scratch copy of the samples; tracked files never change.
run: build
	rm -rf $(BUILD)/playground
	mkdir -p $(BUILD)/playground
	cp samples/* $(BUILD)/playground/
	cd $(BUILD)/playground && ../ruduro

$(SANITIZED_BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(SANITIZED_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRUDURO_SANITIZE=ON $(CMAKE_FLAGS)

sanitized: setup $(SANITIZED_BUILD)/Makefile
	cmake --build $(SANITIZED_BUILD) -j $(JOBS)

test: build sanitized
	cd $(BUILD) && LC_ALL=C.UTF-8 ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZED_BUILD) && LC_ALL=C.UTF-8 ASAN_OPTIONS=$(ASAN_CHECKS):detect_leaks=1 $(UBSAN_ENV) \
		ctest --output-on-failure -j $(JOBS) -E '^e2e[.]'
	cd $(SANITIZED_BUILD) && LC_ALL=C.UTF-8 ASAN_OPTIONS=$(ASAN_CHECKS):detect_leaks=0 $(UBSAN_ENV) \
		ctest --output-on-failure -R '^e2e[.]'

# libFuzzer needs clang; crash inputs and grown corpora stay in $(FUZZ_BUILD).
fuzz:
	@bash scripts/setup.sh fuzz
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# clang-tidy (.clang-tidy) and cppcheck (scripts/cppcheck.suppressions) over
# src/, through the compile commands of $(BUILD), configured afresh so that
# new files are in them. Any finding fails.
lint:
	@RUDURO_SETUP_EXTRA="clang-tidy-14 cppcheck" bash scripts/setup.sh
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	LINT_JOBS=$(JOBS) bash scripts/static_analysis.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZED_BUILD) $(FUZZ_BUILD)

# `make install` copies the built program and its manual page under PREFIX;
# DESTDIR, when given, is put in front of every path (for packaging). Build
# first with `make`.
PREFIX ?= /usr/local
.PHONY: install
install:
	@test -x $(BUILD)/ruduro || { echo "no $(BUILD)/ruduro: run make first" >&2; exit 1; }
	install -d $(DESTDIR)$(PREFIX)/bin $(DESTDIR)$(PREFIX)/share/man/man1
	install -m 755 $(BUILD)/ruduro $(DESTDIR)$(PREFIX)/bin/ruduro
	install -m 644 man/ruduro.1 $(DESTDIR)$(PREFIX)/share/man/man1/ruduro.1
