# Entry points of the README. `make play` starts the game, `make test` runs the whole suite.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-rel
WERROR ?= ON

FUZZ_BUILD ?= build-fuzz
# Seconds each reader is fuzzed for, and how many run at once.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)

# `make soak LEVEL=1`: a game hour of seeded random input on one level; soak-short: a game minute
# on each level (CI).
SOAK_MINUTES ?= 60
SOAK_SEED ?= 1
SOAK_LEVELS ?= 1 2 3 4 5 6 car-course serbest showroom

.PHONY: deps configure build play test test-fast release bench bench-short models clean fuzz \
  package package-test soak soak-short

deps:
	./scripts/deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRANESIM_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The game alone: a player need not wait for the tests to compile.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target cranesim
	./scripts/play.sh $(BUILD)

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test: test-fast
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCRANESIM_WERROR=$(WERROR) -DCRANESIM_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	# Mesa's drivers leave a few blocks behind when they unload, in frames LeakSanitizer cannot
	# name: the GL tests run with leak checking off, everything else with it on.
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -E '$(GL_TESTS)'
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -R '$(GL_TESTS)'

GL_TESTS = ^(Offscreen|DesktopWindow)

# GCC warns about more once it inlines: the Release build compiles with warnings as errors too.
release: deps
	cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRANESIM_WERROR=ON
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# The bench table: every bench of bench/ and a headless run of every scene of assets/scenes/, on
# the Release build; the JSON goes to $(RELEASE_BUILD)/bench.json (scripts/bench-compare A B).
bench: release
	./scripts/bench $(RELEASE_BUILD)

# The same table in short runs, for CI.
bench-short: release
	./scripts/bench $(RELEASE_BUILD) --short

# Rewrites every committed model (.glb) from its script in tools/models/ (not part of the build).
models:
	python3 tools/models/make_models.py .
# The Debian package, from the Release build: build-rel/cranesim_VERSION_ARCH.deb.
package: release
	cd $(RELEASE_BUILD) && cpack -G DEB

# The package installed with apt on a fresh Debian root and started from another folder.
package-test: package
	./scripts/package-test.sh $(RELEASE_BUILD)

# The input goes to $(BUILD)/soak/ as a play script first, so a failure replays with --play.
soak: build
	@test -n "$(LEVEL)" || { echo "usage: make soak LEVEL=NAME [SOAK_MINUTES=60] [SOAK_SEED=1]"; exit 2; }
	mkdir -p $(BUILD)/soak
	$(BUILD)/cranesim_soak --level "$(LEVEL)" --minutes $(SOAK_MINUTES) --seed $(SOAK_SEED) \
	  --out "$(BUILD)/soak/level-$(LEVEL)-seed-$(SOAK_SEED).yaml"

soak-short: build
	for level in $(SOAK_LEVELS); do \
	  $(MAKE) --no-print-directory soak LEVEL=$$level SOAK_MINUTES=1 || exit 1; done


# libFuzzer with ASan and UBSan over every data reader (tests/fuzz); clang only, in its own folder.
# -O1 with line tables: half the compile time of -O2 -g on two cores, and stacks still name lines.
fuzz: deps
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None \
	  "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" -DCRANESIM_FUZZ=ON -DCRANESIM_DESKTOP=OFF -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target cranesim_fuzz
	./scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD)
