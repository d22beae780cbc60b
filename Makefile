# The two set-up commands: `make run` and `make test`. Both install what is missing first.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)
ARGS ?=

.PHONY: deps configure build run test test-asan test-tsan bench fuzz clean format format-check

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/webfling $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The suite under address + undefined-behaviour checks. The tests that open a real window run without
# leak checks: the graphics driver and SDL leave a few hundred bytes behind when they unload.
# The leak checker stops every thread at exit and scans what they hold; the software GL driver gets in
# its way in two places, so under the sanitizers it keeps no shader cache on disk (whose writer thread
# may still be winding down at exit), rasterises on the calling thread, and the sanitizer leaves the
# driver's dynamically loaded thread-local blocks alone (their recorded bounds are not always real
# addresses, and scanning them crashed the checker on some machines). Should the checker still crash
# by itself in a test that passed, tools/asan-tests.sh runs that test again without it.
SANITIZER_ENV := MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=0 ASAN_OPTIONS=intercept_tls_get_addr=0
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	env $(SANITIZER_ENV) UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 bash tools/asan-tests.sh build/asan -j $(JOBS) --timeout 900 -LE window
	cd build/asan && env $(SANITIZER_ENV) ASAN_OPTIONS=intercept_tls_get_addr=0:detect_leaks=0 ctest --output-on-failure -j $(JOBS) --timeout 900 -L window

# The threaded parts (dispatcher, simulators, audio mixer, Android bridge) under the thread sanitizer.
TSAN_TESTS := tests_ads tests_platform_sdk tests_platform_android tests_platform_engine_audio
test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS)
	@set -e; for t in $(TSAN_TESTS); do echo "== $$t (tsan)"; TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/$$t --gtest_brief=1; done

# Our C++ by .clang-format: `make format` rewrites, `make format-check` (CI) lists what is off.
format: deps
	@bash tools/format.sh
format-check: deps
	@bash tools/format.sh --check

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done

# Each libFuzzer target for FUZZ_SECONDS (default 5 minutes) under address and undefined-behaviour checks;
# the first crash stops the run with its input saved under build/fuzz/artifacts/.
FUZZ_SECONDS ?= 300
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@set -e; for f in build/fuzz/fuzz/*_fuzz; do \
	  name=$$(basename $$f); mkdir -p build/fuzz/corpus/$$name build/fuzz/artifacts/$$name; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  if $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/$$name/ \
	      build/fuzz/corpus/$$name fuzz/seeds/$$name >build/fuzz/$$name.log 2>&1; then \
	    tail -n 4 build/fuzz/$$name.log; \
	  else \
	    tail -n 40 build/fuzz/$$name.log; echo "$$name failed: the input is in build/fuzz/artifacts/$$name/"; exit 1; \
	  fi; \
	done

# The bot plays SOAK_LEVELS levels headless under address + undefined-behaviour checks: no crash, no
# leak report, and resident memory at the last level within 5 % of level 50 (tools/soak.sh).
SOAK_LEVELS ?= 500
.PHONY: soak
soak: deps
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS) --target webfling
	@env $(SANITIZER_ENV) bash tools/soak.sh $(SOAK_LEVELS) build/asan/webfling

clean:
	rm -rf build

# The browser build (WebAssembly + WebGL 2) in build/web/: emscripten and the wasm libraries are set up
# by scripts/web/deps.sh, once, in ~/.cache/webfling-web. web-serve serves the page on 127.0.0.1:8080;
# test-web plays it in headless Chromium.
.PHONY: web web-serve test-web bench-web
web:
	@bash scripts/web/build.sh
web-serve: web
	node browser/test/serve.mjs build/web 8080
test-web: web
	@bash scripts/web/test.sh
bench-web: build web
	@bash bench/web_ratio.sh
