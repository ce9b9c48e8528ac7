# make run      install what is missing, build, start Velmora
# make test     install what is missing, build, run every test
# make package  install what is missing, build, write the Debian package
#               (BUILD_DIR/velmora_<version>_amd64.deb)
# make build    build only (BUILD_DIR, BUILD_TYPE and JOBS may be overridden)
# make build-windows  build the Windows tree with MinGW-w64 (WINDOWS_BUILD_DIR)
# make test-windows   build the Windows tree and run its tests under Wine (make test
#                     does too)
# make check-format  clang-format's verdict on every tracked C++ file (make format fixes)
# make check    the fast inner loop, about two minutes: the format check, clang-tidy on
#               the C++ files changed since the branch left main (BASE=<branch> for
#               another) or in the working tree, and the plain layers' suites (ctest
#               label "plain") in BUILD_DIR, configured with tests if it is not
# make check-tidy    clang-tidy (.clang-tidy, and the folders' own) over every production
#                    folder: BUILD_DIR's compile commands for the plain layers, the Qt
#                    views and program and the skins; WINDOWS_BUILD_DIR's (configured
#                    here) for what only the Windows build compiles
# make check-tidy-changed  the same on the changed files only (as make check does)
# make check-scripts flake8 (.flake8) over the Python scripts and shellcheck over the
#                    shell scripts, wherever they are in the tree
# make test-plain-sanitized  the plain layers' suites under AddressSanitizer and
#                    UndefinedBehaviorSanitizer, built as on a machine without Qt

BUILD_DIR  ?= build
WINDOWS_BUILD_DIR ?= build-windows
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
SANITIZE_DIR ?= $(BUILD_DIR)-sanitize

# What clang-tidy checks: every production folder, each file once. The Linux tree holds
# all but the Windows-only code, which the Windows tree's compile commands give.
TIDY_FOLDERS := app|base|calendar|persist|platform|presenter|schedule|skin|texts|ui
TIDY_WINDOWS_FOLDERS := winapp|winskin|winui|platform/windows|base/[^/]*_windows\.cpp
BASE ?= main
# clang-tidy 14 takes the MinGW target from the compiler's name in the Windows tree's
# compile commands (x86_64-w64-mingw32-g++-posix) and finds the Windows headers, but
# not MinGW's C++ library, which lives with GCC: hence -nostdinc++ and GCC's own C++
# folders, as the MinGW g++ lists them.
MINGW_CXX := x86_64-w64-mingw32-g++-posix
TIDY_MINGW_ARGS = -extra-arg=-nostdinc++ $(patsubst %,-extra-arg=-isystem%,$(shell \
  $(MINGW_CXX) -x c++ -E -v /dev/null 2>&1 | sed -n '/search starts here:/,/End of search/p' \
  | grep /include/c++))

.PHONY: all build build-deps test-deps windows-deps configure configure-windows run test \
	package format clean build-windows test-windows windows-tests test-plain-sanitized \
	check-format check-tidy check-scripts check check-tidy-changed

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

# Both trees one after the other, each with every core: nothing else runs meanwhile.
check-tidy:
	run-clang-tidy -p $(BUILD_DIR) -j $(JOBS) -quiet '^$(CURDIR)/($(TIDY_FOLDERS))/'
	$(MAKE) --no-print-directory configure-windows WITH_TESTS=1
	run-clang-tidy -p $(WINDOWS_BUILD_DIR) -j $(JOBS) -quiet $(TIDY_MINGW_ARGS) \
	  '^$(CURDIR)/($(TIDY_WINDOWS_FOLDERS))(/|$$)'

# Without a Windows tree (make configure-windows) the Win32 files are left out, and said so.
check-tidy-changed:
	run-clang-tidy -p $(BUILD_DIR) -j $(JOBS) -quiet \
	  "$$(scripts/changed-sources.sh '$(TIDY_FOLDERS)' $(BASE))"
	@if [ -f $(WINDOWS_BUILD_DIR)/compile_commands.json ]; then \
	  set -x; run-clang-tidy -p $(WINDOWS_BUILD_DIR) -j $(JOBS) -quiet $(TIDY_MINGW_ARGS) \
	    "$$(scripts/changed-sources.sh '$(TIDY_WINDOWS_FOLDERS)' $(BASE))"; \
	else echo "No $(WINDOWS_BUILD_DIR): the Win32 files are not checked (make configure-windows)"; fi

check:
	$(MAKE) --no-print-directory check-format
	test -f $(BUILD_DIR)/CTestTestfile.cmake || $(MAKE) --no-print-directory configure WITH_TESTS=1
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora_plain_tests
	$(MAKE) --no-print-directory check-tidy-changed
	ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error -j $(JOBS) -L plain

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
