# make run      install what is missing, build, start Velmora
# make test     install what is missing, build, run every test
# make package  install what is missing, build, write the Debian package
#               (BUILD_DIR/velmora_<version>_amd64.deb)
# make build    build only (BUILD_DIR, BUILD_TYPE and JOBS may be overridden)
# make build-windows  build the Windows tree with MinGW-w64 (WINDOWS_BUILD_DIR)
# make test-windows   build the Windows tree and run its tests under Wine (make test
#                     does too)
# make check-format  clang-format's verdict on every tracked C++ file (make format fixes)
# make check-tidy    clang-tidy (.clang-tidy) over the plain layers, from BUILD_DIR's
#                    compile commands
# make check-scripts flake8 (.flake8) over the Python scripts and shellcheck over the
#                    shell scripts, wherever they are in the tree
# make test-plain-sanitized  the plain layers' suites under AddressSanitizer and
#                    UndefinedBehaviorSanitizer, built as on a machine without Qt

BUILD_DIR  ?= build
WINDOWS_BUILD_DIR ?= build-windows
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
SANITIZE_DIR ?= $(BUILD_DIR)-sanitize

# What clang-tidy checks: the layers without a window toolkit (the Qt layers would add
# more than twice their time).
TIDY_FOLDERS := base|calendar|persist|platform|presenter|schedule

.PHONY: all build build-deps test-deps windows-deps configure configure-windows run test \
	package format clean build-windows test-windows windows-tests test-plain-sanitized \
	check-format check-tidy check-scripts

all: build

build-deps:
	@scripts/install-deps.sh build

test-deps:
	@scripts/install-deps.sh test

windows-deps:
	@scripts/install-deps.sh windows

configure:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DVELMORA_WERROR=ON -DVELMORA_BUILD_TESTS=$(if $(WITH_TESTS),ON,OFF)

# The Windows tree's round-trip test runs the Linux build's settings tool beside its own.
configure-windows:
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DVELMORA_WERROR=ON -DVELMORA_BUILD_TESTS=$(if $(WITH_TESTS),ON,OFF) \
	  -DVELMORA_LINUX_SETTINGS_TOOL=$(if $(WITH_TESTS),$(abspath $(BUILD_DIR))/tests/roundtrip/velmora_settings_tool)

build: build-deps
	$(MAKE) --no-print-directory configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/velmora

# The tests that start the real program (label "serial") run last, one at a time.
test: test-deps
	$(MAKE) --no-print-directory check-format
	$(MAKE) --no-print-directory check-scripts
	$(MAKE) --no-print-directory configure WITH_TESTS=1
	cmake --build $(BUILD_DIR) -j $(JOBS)
	$(MAKE) --no-print-directory check-tidy
	$(MAKE) --no-print-directory test-plain-sanitized
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) -LE serial
	ctest --test-dir $(BUILD_DIR) --output-on-failure -L serial
	$(MAKE) --no-print-directory windows-tests

build-windows: windows-deps
	$(MAKE) --no-print-directory configure-windows
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

test-windows: test-deps
	$(MAKE) --no-print-directory configure WITH_TESTS=1
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora_settings_tool
	$(MAKE) --no-print-directory windows-tests

# The Windows tree with its tests, run under Wine in a prefix of their own; then
# the Windows program end to end (label "serial"), one at a time, each on a
# desktop and in a prefix of its own.
windows-tests:
	$(MAKE) --no-print-directory configure-windows WITH_TESTS=1
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)
	scripts/run-windows-tests.sh $(WINDOWS_BUILD_DIR) -j $(JOBS) -LE serial
	scripts/run-windows-tests.sh $(WINDOWS_BUILD_DIR) -L serial

check-format:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# Every tracked script: the tests', the benchmarks', the tools' and CI's.
check-scripts:
	git ls-files -z '*.py' | xargs -0 flake8
	git ls-files -z '*.sh' '.ci/*' | xargs -0 shellcheck

check-tidy:
	run-clang-tidy -p $(BUILD_DIR) -j $(JOBS) -quiet \
	  '^$(CURDIR)/($(TIDY_FOLDERS))/'

# Only the plain suites' targets, unoptimised (an optimised sanitized build takes
# three times as long), and without Qt, which shows that the plain layers need none.
test-plain-sanitized:
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DVELMORA_WERROR=ON -DVELMORA_SANITIZE=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target velmora_plain_tests
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure --no-tests=error -j $(JOBS) -L plain

package: build
	cmake --build $(BUILD_DIR) --target package

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(WINDOWS_BUILD_DIR)
