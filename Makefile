# Two commands do everything on a fresh Debian 12 machine:
#   make play   installs what is missing, builds, and starts the game
#   make test   installs what is missing, builds, and runs every test (also under ASan + UBSan,
#               built with Clang, with a few seconds of every fuzz harness; and the browser build
#               played in chromium)
#   make web    the browser build (emscripten) in build-web/site; make web-serve serves it (gzip)
# and more for long runs:
#   make fuzz   every fuzz harness for FUZZ_SECONDS (FUZZ_JOBS at once), then KILLS kills of a save
#   make soak   the forest played SOAK_SEEDS seeds x SOAK_MINUTES minutes headless by a wandering
#               script, its creatures' rules checked every second (not part of make test)
#   make balance  a first-time player (the stranger bot) plays BALANCE_SEEDS seeds, JOBS at once
#                 (at most 6), and prints the table of its plays (not part of make test)

BUILD      ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8080
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
# The project's own test command treats warnings as errors; a user's build does not.
WERROR     ?=
FUZZ_SECONDS ?= 600
FUZZ_JOBS  ?= 6
KILLS      ?= 250
SOAK_SEEDS   ?= 20
SOAK_MINUTES ?= 20
BALANCE_SEEDS ?= 30
# Play starts at the start menu; ARGS="--scene 1" starts in the game scene.
ARGS       ?=

.PHONY: play test fuzz soak deps build build-asan bench balance format clean web web-serve

deps:
	@bash scripts/setup-deps.sh
	@bash scripts/deb-src.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(WERROR),-DKW_WERROR=$(WERROR)) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
		-DKW_SANITIZE=ON -DKW_FUZZ=ON -DKW_BUILD_BENCH=OFF $(if $(WERROR),-DKW_WERROR=$(WERROR)) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

play: build
	./$(BUILD)/app/kindlewood $(ARGS)

test: WERROR = ON
test: build build-asan web
	@echo "== tests (release build)"; \
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS); release=$$?; \
	echo "== tests (Clang, AddressSanitizer + UndefinedBehaviorSanitizer, fuzz harnesses)"; \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS); sanitised=$$?; \
	echo "== release build: $$([ $$release = 0 ] && echo passed || echo FAILED);" \
		"sanitised build: $$([ $$sanitised = 0 ] && echo passed || echo FAILED)"; \
	[ $$release = 0 ] && [ $$sanitised = 0 ]

web: deps
	@bash scripts/build-web.sh $(BUILD) $(WEB_BUILD) $(JOBS)

web-serve: web
	@/usr/bin/python3 web/serve.py $(WEB_BUILD)/site $(WEB_PORT)

fuzz: build-asan
	@bash scripts/fuzz.sh $(ASAN_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(KILLS)

soak: build
	@bash scripts/soak.sh $(BUILD) $(SOAK_SEEDS) $(SOAK_MINUTES) $(JOBS)

balance: build
	@bash scripts/balance.sh $(BUILD) $(shell j=$(JOBS); [ $$j -gt 6 ] && j=6; echo $$j) $(BALANCE_SEEDS)

bench: build
	./$(BUILD)/bench/kw_bench
	@bash bench/figures.sh $(BUILD)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
