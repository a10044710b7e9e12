# One command each, on a fresh Debian 12 machine:
#   make test   build and run every test (installs what is missing first)
#   make run    build and start the tool
#   make demo   the same window over simulated ports
#   make windows  the Windows programs and their zip (build-windows/)
#   make package  the Debian package (build/karven-tool_*.deb)
# Tests and the tool run inside ../shared/tools/isolate-serial when it exists,
# which hides every real serial device from them.

BUILD      ?= build
ASAN_BUILD ?= build-asan
WIN_BUILD  ?= build-windows
JOBS       ?= $(shell nproc)
ISOLATE    ?= $(abspath $(wildcard ../shared/tools/isolate-serial))
# ccache, when there is one, keeps the rebuilds of the three build trees short.
CMAKE_GEN  := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
              $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: setup configure build test test-asan test-windows windows windows-screenshots package run demo bench screenshots clean

setup:
	scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) $(CMAKE_GEN)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	$(ISOLATE) env QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: setup
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DKARVEN_SANITIZE=ON -DKARVEN_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(ISOLATE) env QT_QPA_PLATFORM=offscreen ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-windows:
	scripts/setup.sh windows
	ISOLATE="$(ISOLATE)" scripts/windows-tests.sh $(WIN_BUILD)

windows:
	scripts/setup.sh windows
	scripts/windows-package.sh $(WIN_BUILD)

# The pictures of the Windows build that the last `make test-windows` took.
windows-screenshots:
	cp $(WIN_BUILD)/smoke/windows-io-test.png $(WIN_BUILD)/smoke/windows-bios-update.png docs/

package: build
	cmake --build $(BUILD) --target package

run: build
	$(ISOLATE) $(BUILD)/app/karven-tool

demo: build
	$(ISOLATE) $(BUILD)/app/karven-demo

bench: build
	$(ISOLATE) $(BUILD)/bench/update_bench
	$(ISOLATE) $(BUILD)/bench/cli_bench
	$(ISOLATE) $(BUILD)/bench/link_bench

screenshots: build
	$(ISOLATE) env QT_QPA_PLATFORM=offscreen $(BUILD)/app/karven-screenshots docs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WIN_BUILD)
