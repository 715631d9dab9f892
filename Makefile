# Front door: `make run` builds and starts the editor on sample files,
# `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run test setup clean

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

test: build
	cd $(BUILD) && LC_ALL=C.UTF-8 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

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
