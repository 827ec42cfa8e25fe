BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
SAN_BUILD ?= build-sanitize
FUZZ_SECONDS ?= 60
# ON turns compiler warnings into errors (CI builds so).
WERROR ?= OFF

.PHONY: deps configure build run test bench fuzz clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DGLYCORA_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./glycora

# The benchmarks are built too, so they keep compiling with the code they measure. Then the fuzz
# seeds are replayed once more in a small clang build of the readers with AddressSanitizer and
# UndefinedBehaviorSanitizer (its own folder; clang comes with install-deps --fuzz), with
# warnings as errors there too when WERROR=ON.
test: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 1800
	@bash scripts/install-deps --fuzz
	@bash tests/fuzz/replay-sanitized $(SAN_BUILD) $(JOBS) $(WERROR)

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# libFuzzer targets, built with clang in their own folder, each run for FUZZ_SECONDS.
fuzz:
	@bash scripts/install-deps --fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYCORA_FUZZ=ON -DGLYCORA_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@bash tests/fuzz/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SAN_BUILD)
