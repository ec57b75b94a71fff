# Two entry points: `make run` and `make test`. Both install what is missing.
BUILD_RELEASE := build/release
BUILD_TEST    := build/test
JOBS          ?= $(shell nproc)
CMAKE_FLAGS   := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
# ccache: paths inside the clone are hashed relative to it, so another clone of the
# same sources on this machine reuses the objects.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: run test deps ui release backend-release backend-test test-build test-cpp test-ui test-ui-unit test-ui-browser test-ui-cloud lint lint-format lint-python lint-ui lint-tidy bench clean

# The app with the local cloud service (PostgreSQL in the data folder, vantory-cloud on
# 127.0.0.1:54321); what the run started is stopped when the app exits.
run: release
	scripts/run-with-cloud.sh $(BUILD_RELEASE)

# Every phase in turn (scripts/test.sh), each phase's time printed at the end.
test:
	JOBS=$(JOBS) scripts/test.sh

deps:
	@scripts/install-deps.sh

# The interface is built again only when what goes into it changed: its sources and public
# files (folders too, so an added or removed file counts), its page, its build configuration
# and its packages. Otherwise ui/dist stays as it is, so the backend's embedded copy of it is
# not generated again and the app is not linked again. The target is the build's own
# output: a build that failed part way has no index.html and runs again. (npm ci runs in
# `deps`, when the lock file is newer than what it installed.)
UI_DIST   := ui/dist/index.html
UI_INPUTS := $(shell find ui/src ui/public) ui/index.html ui/tsconfig.json ui/vite.config.ts \
             ui/package.json ui/package-lock.json

ui: $(UI_DIST)

$(UI_DIST): $(UI_INPUTS) | deps
	cd ui && npm run --silent build

release: ui
	$(MAKE) --no-print-directory backend-release

# The two backend builds alone (the interface already built).
backend-release:
	cmake -S . -B $(BUILD_RELEASE) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DVANTORY_TESTS=OFF
	cmake --build $(BUILD_RELEASE) -j $(JOBS)

# The sanitized build for the unit and black-box suites; the desktop suites in it drive
# the release build's programs (what users run).
test-build: ui
	$(MAKE) --no-print-directory backend-test

backend-test: backend-release
	cmake -S . -B $(BUILD_TEST) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DVANTORY_SANITIZE=ON \
	  -DVANTORY_E2E_BIN=$(CURDIR)/$(BUILD_RELEASE)
	cmake --build $(BUILD_TEST) -j $(JOBS)

# How many desktop suites run at once (each holds one "desktop" slot of the resource file CTest
# reads) and how many "cpu" slots there are. Every unit suite and desktop suite holds one cpu slot;
# the roads labelled "away" (minutes of leaving the desktop alone) hold none, and CTest may start
# that many tests beyond the cpu slots so they run beside the rest. No test gets a second try.
# Desktop suites: from eight processors three per four, else one per two, at least two. They mostly
# wait on the app and keep about half a processor busy each, so from four processors there are
# JOBS + DESKTOP_SLOTS / 2 cpu slots (a desktop suite counted as half a processor) and the unit
# suites still run beside them. Six on eight processors: the desktop work is then about the four
# "away" roads' six minutes (each desktop file's log ends with where its time went: `e2e timing:`
# lines); more were seen failing the roads that give the app a moment on a busy machine (the
# widget's acknowledgement of a message within its 2,000 ms).
DESKTOP_SLOTS ?= $(shell j=$(JOBS); n=$$(( j >= 8 ? j * 3 / 4 : j / 2 )); [ $$n -ge 2 ] && echo $$n || echo 2)
CPU_SLOTS     ?= $(shell [ $(JOBS) -ge 4 ] && echo $$(( $(JOBS) + $(DESKTOP_SLOTS) / 2 )) || echo $(JOBS))

test-cpp:
	printf '{"version":{"major":1,"minor":0},"local":[{"cpu":[{"id":"c","slots":%d}],"desktop":[{"id":"x","slots":%d}]}]}\n' \
	  $(CPU_SLOTS) $(DESKTOP_SLOTS) >$(BUILD_TEST)/ctest-resources.json
	cd $(BUILD_TEST) && away=$$(ctest -N -L away | grep -c 'Test *#' || true) && \
	  ctest --output-on-failure -j $$(( $(CPU_SLOTS) + away )) --resource-spec-file ctest-resources.json

# The interface's type check is part of its build (`npm run build` runs `tsc -b`).
# Its three suites, one after another here; `make test` runs them side by side (scripts/test.sh).
# UI_UNIT_WORKERS: how many Vitest workers; UI_WORKERS: how many chromium files and cloud suite
# files (each a PostgreSQL cluster and service of its own) run at once. Every file keeps its own
# server, browser, port and data folder.
UI_WORKERS      ?= $(shell n=$$(( $(JOBS) / 4 )); [ $$n -ge 1 ] && echo $$n || echo 1)
UI_UNIT_WORKERS ?= $(shell n=$$(( $(JOBS) / 2 )); [ $$n -ge 1 ] && echo $$n || echo 1)

test-ui: test-ui-unit test-ui-browser test-ui-cloud

test-ui-unit:
	cd ui && npm test --silent -- --maxWorkers=$(UI_UNIT_WORKERS) --minWorkers=1

test-ui-browser:
	cd ui && VANTORY_BROWSER_FILES=$(UI_WORKERS) npm run --silent test:browser

test-ui-cloud:
	cd ui && npm run --silent test:cloud -- --fileParallelism --maxWorkers=$(UI_WORKERS) --minWorkers=1

# The C++ files the checks cover: every tracked or new (not ignored) C++ file outside ui/,
# so a new folder is covered without a change here.
CPP_FILES = git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.cc' '*.h' '*.hpp' ':!:ui/'

# The C++ format, the test kit's Python, the interface's lint, then clang-tidy over the test
# build's compile commands.
lint: lint-format lint-python lint-ui lint-tidy

lint-format:
	$(CPP_FILES) | xargs -0 -P $(JOBS) -n 40 clang-format --dry-run --Werror

# Undefined names, unused imports and the like in the desktop suites and benchmarks.
lint-python:
	git ls-files -z --cached --others --exclude-standard -- '*.py' | xargs -0 pyflakes3

lint-ui:
	cd ui && npm run --silent lint

lint-tidy:
	scripts/lint-tidy.sh $(BUILD_TEST) $(JOBS)

# Figures only; nothing asserts on them.
# The table (e2e/bench_table.py: the desktop rows, the local cloud service, the month summary) runs
# this build against BASELINE (a folder holding another build's vantory, vantory-cloud and, when it
# was built with the benchmarks, vantory_bench, e.g. a copy of build/release before a change) row by
# row when it is given, with BENCH_MINUTES of the dashboard shown while tracking and CPU samples of
# BENCH_SAMPLE seconds.
BASELINE      ?=
BENCH_MINUTES ?= 20
BENCH_SAMPLE  ?= 60
bench: deps ui
	cmake -S . -B $(BUILD_RELEASE) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DVANTORY_TESTS=ON
	cmake --build $(BUILD_RELEASE) -j $(JOBS) --target vantory_bench vantory vantory-host vantory-cloud \
	  vantory_webkit_floor
	$(BUILD_RELEASE)/vantory_bench
	python3 e2e/bench_table.py --app $(BUILD_RELEASE)/vantory --host $(BUILD_RELEASE)/vantory-host \
	  --cloud $(BUILD_RELEASE)/vantory-cloud --floor $(BUILD_RELEASE)/vantory_webkit_floor \
	  --minutes $(BENCH_MINUTES) --sample $(BENCH_SAMPLE) $(if $(BASELINE),--baseline $(BASELINE))

clean:
	rm -rf build ui/dist
