# make run   - build the game and start it (headless demo with screenshots when there is no display)
# make test  - build everything in Debug with sanitizers and run every test
# make check - the native tests alone (build-test + ctest), for a quick loop
BUILD_TEST   ?= build/debug
BUILD_REL    ?= build/release
BUILD_BENCH  ?= build/bench
BUILD_FUZZ   ?= build/fuzz
BUILD_WEB    ?= build/web
JOBS         ?= $(shell nproc)
EXTRA_TESTS  ?= tests/acceptance-example
OUT          ?= out
FUZZ_SECONDS ?= 10
FUZZ_RUNS    ?= 10000000

.PHONY: run test check android deps build-release build-test bench assets fuzz-long soak clean web-deps web web-serve web-test web-bench

# Each target installs what it needs (scripts/install-deps, groups in DEPS): a target names every
# group its prerequisites need too, since `deps` runs once, with the first target's list.
DEPS :=
deps:
	@scripts/install-deps $(sort $(DEPS))

build-release: deps
	cmake -S . -B $(BUILD_REL) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF
	cmake --build $(BUILD_REL) --target vantor -j $(JOBS)

run: build-release
	@scripts/run-game $(BUILD_REL)/vantor $(OUT)

build-test: DEPS += tests
build-test: deps
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTOR_SANITIZE=ON \
	  -DVANTOR_EXTRA_TESTS="$(abspath $(EXTRA_TESTS))"
	cmake --build $(BUILD_TEST) -j $(JOBS)

CTEST = cd $(BUILD_TEST) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) --timeout 600

test: DEPS += tests web browser fuzz android
test: build-test web
	$(CTEST)
	@JOBS=$(JOBS) scripts/run-fuzzers $(FUZZ_SECONDS) $(BUILD_FUZZ)
	$(WEB_TESTS)

check: build-test
	$(CTEST)

# The Android app built and checked without an SDK (the same checks make test runs); with
# ANDROID_NDK_HOME set, with the game's native library for each ABI in it.
BUILD_ANDROID ?= build/android
android: DEPS += android
android: deps
	scripts/android-apk $(BUILD_ANDROID) all

bench: DEPS += bench
bench: deps
	cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@for b in $(BUILD_BENCH)/bench/bench_*; do echo "== $$b"; SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy $$b; done

# The web build's C libraries, built with emcc from Debian's source packages (once per build folder).
web-deps: DEPS += web
web-deps: deps
	@JOBS=$(JOBS) scripts/web-deps $(BUILD_WEB)

# The game as a web page in $(BUILD_WEB)/dist, and that page served on this machine only.
web: DEPS += web
web: deps
	@scripts/build-web $(BUILD_WEB) $(JOBS)

# The browser tests: the page in headless Chromium, compared with the native runner (build-test's).
# TAP output: a line for every test, as in a terminal and in a log alike.
WEB_TESTS = cd tests/web && VANTOR_WEB_DIST=$(abspath $(BUILD_WEB))/dist VANTOR_NATIVE=$(abspath $(BUILD_TEST))/vantor \
	node --test --test-reporter=tap

web-test: DEPS += tests web browser
web-test: web build-test
	$(WEB_TESTS)

web-bench: DEPS += web browser
web-bench: web
	cd tests/web && VANTOR_WEB_DIST=$(abspath $(BUILD_WEB))/dist node bench.js

PORT ?= 8080
web-serve: DEPS += web
web-serve: web
	@scripts/web-serve --port $(PORT) $(BUILD_WEB)/dist

assets:
	@scripts/install-deps assets
	@tools/make-assets

# The long runs of the soak (tests/soak): 1,000 kills of the game and 10,000 pieces under the
# sanitizers, then 1,000 pieces drawn in Release.
BUILD_SOAK   ?= build/soak
soak: DEPS += tests
soak: build-test
	$(BUILD_TEST)/tests/vantor_soak --kills 1000
	$(BUILD_TEST)/tests/vantor_soak --pieces 10000
	cmake -S . -B $(BUILD_SOAK) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_SOAK) --target vantor_soak -j $(JOBS)
	$(BUILD_SOAK)/tests/vantor_soak --pieces 1000 --render

fuzz-long: DEPS += fuzz
fuzz-long: deps
	@JOBS=$(JOBS) scripts/run-fuzzers --runs $(FUZZ_RUNS) $(BUILD_FUZZ)

clean:
	rm -rf build
