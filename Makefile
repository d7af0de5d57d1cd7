# A thin wrapper over CMake: `make run` starts the program, `make test` runs every test.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
BENCH_DIR ?= build-bench
JOBS ?= 2
CMAKE_FLAGS ?=

FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test test-asan bench fuzz package clean format

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	./$(BUILD_DIR)/notes

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

# The Debian package (debian/, built with debhelper) in $(BUILD_DIR)/deb, from a copy of the
# source tree so that dpkg-buildpackage leaves nothing beside the repository.
PACKAGE_DIR = $(BUILD_DIR)/deb
package: deps
	rm -rf $(PACKAGE_DIR)
	mkdir -p $(PACKAGE_DIR)/notes
	tar -c --exclude-vcs --exclude='./build*' --exclude='./obj-*' . | tar -x -C $(PACKAGE_DIR)/notes
	cd $(PACKAGE_DIR)/notes && dpkg-buildpackage -b -us -uc
	rm -rf $(PACKAGE_DIR)/notes

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DNOTES_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j$(JOBS)
	cd $(ASAN_DIR) && ctest --output-on-failure -j$(JOBS)

# Every size on the program's own allocator, the resident memory of the real program at 100,000
# notes, then 100,000 notes on each of the other allocators it was chosen against
# (BENCH_FLAGS=--million adds 1,000,000 notes to the first run).
BENCH_FLAGS ?=
bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DNOTES_BENCHMARKS=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH_DIR) -j$(JOBS) --target notes notes_bench notes_bench_glibc notes_bench_jemalloc
	./$(BENCH_DIR)/bench/notes_bench $(BENCH_FLAGS)
	bench/resident-per-note $(BENCH_DIR)/notes $${TMPDIR:-/tmp}/notes-bench-v2/notebook-100000.db 100000
	./$(BENCH_DIR)/bench/notes_bench_glibc --size=100000
	./$(BENCH_DIR)/bench/notes_bench_jemalloc --size=100000

# libFuzzer on the search text, on note texts and on the decoder, FUZZ_SECONDS for each target.
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOTES_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_DIR) -j$(JOBS) --target fuzz_search fuzz_note fuzz_decode
	scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) $(FUZZ_DIR)
