# The two commands a newcomer types: `make run` and `make test`. Both set the machine up first.
BUILD ?= build
ASAN_BUILD ?= build-asan
WERROR ?= OFF
JOBS ?= $(shell nproc)
CMAKE ?= cmake

.PHONY: run test test-asan setup build build-asan bank-report clean

setup:
	scripts/setup

build: setup
	$(CMAKE) -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANE_WERROR=$(WERROR)
	$(CMAKE) --build $(BUILD) -j $(JOBS)

run: build
	scripts/run-demo $(BUILD)

# The factory bank's figures and one spectrogram per preset, into $(BUILD)/bank-report.
bank-report: build
	$(BUILD)/tools/bank_report/vorlane-bank-report --out $(BUILD)/bank-report

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Line tables (-g1) are all a sanitizer report needs, and much cheaper to compile than -g.
build-asan: setup
	$(CMAKE) -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
		-DVORLANE_SANITIZE=ON -DVORLANE_BENCH=OFF -DVORLANE_WERROR=$(WERROR)
	$(CMAKE) --build $(ASAN_BUILD) -j $(JOBS)

# Third-party hosts and validators are left out here: they load our library but are not built with
# the sanitizers.
test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900 -LE 'external|validators'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
