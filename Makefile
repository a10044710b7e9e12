# One command each, on a fresh Debian 12 machine:
#   make test   build and run every test (installs what is missing first)
#   make run    build and start the tool (the tool only, no tests)
#   make demo   the same window over simulated ports (the demo only)
#   make windows  the Windows programs and their zip (build-windows/)
#   make package  the Debian package (build-package/karven-tool_*.deb)
#   make fuzz   each program file reader under libFuzzer for FUZZ_SECONDS (build-fuzz/)
# Tests and the tool run inside ../shared/tools/isolate-serial when it exists,
# which hides every real serial device from them.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
PACKAGE_BUILD ?= build-package
FUZZ_SECONDS ?= 60
WIN_BUILD  ?= build-windows
JOBS       ?= $(shell nproc)
ISOLATE    ?= $(abspath $(wildcard ../shared/tools/isolate-serial))
# ccache, when there is one, keeps the rebuilds of the three build trees short.
CMAKE_GEN  := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
              $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: setup configure build test test-asan fuzz test-windows windows windows-screenshots package run demo bench screenshots clean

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

# clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build of its own that holds nothing but the readers and their fuzz targets.
fuzz:
	scripts/setup.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache) \
	  -DKARVEN_BUILD_FUZZ=ON -DKARVEN_BUILD_UI=OFF -DKARVEN_BUILD_TESTS=OFF -DKARVEN_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target object_file_fuzz intel_hex_fuzz
	ISOLATE="$(ISOLATE)" scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

test-windows:
	scripts/setup.sh windows
	ISOLATE="$(ISOLATE)" scripts/windows-tests.sh $(WIN_BUILD)

windows:
	scripts/setup.sh windows
	scripts/windows-package.sh $(WIN_BUILD)

# The pictures of the Windows build that the last `make test-windows` took.
windows-screenshots:
	cp $(WIN_BUILD)/smoke/windows-io-test.png $(WIN_BUILD)/smoke/windows-bios-update.png docs/

# A build of its own without tests and benchmarks: the package needs the
# programs only.
package:
	scripts/setup.sh package
	cmake -S . -B $(PACKAGE_BUILD) $(CMAKE_GEN) -DKARVEN_BUILD_TESTS=OFF -DKARVEN_BUILD_BENCH=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target package

# Each of these builds what it starts and nothing more: a fresh clone opens
# the demo without building every test first.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target karven-tool
	$(ISOLATE) $(BUILD)/app/karven-tool

demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target karven-demo
	$(ISOLATE) $(BUILD)/app/karven-demo

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target update_bench cli_bench link_bench
	$(ISOLATE) $(BUILD)/bench/update_bench
	$(ISOLATE) $(BUILD)/bench/cli_bench
	$(ISOLATE) $(BUILD)/bench/link_bench

screenshots: configure
	cmake --build $(BUILD) -j $(JOBS) --target karven-screenshots
	$(ISOLATE) env QT_QPA_PLATFORM=offscreen $(BUILD)/app/karven-screenshots docs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(WIN_BUILD)
