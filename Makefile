# make run: install what is missing, build the program alone, start it.
# make test: install what is missing, build, run every test.
# make sanitize: build the core and its tests with the address and undefined
# behaviour sanitizers, in $(BUILD)-asan, and run those tests.
# make tsan: the same with the thread sanitizer, in $(BUILD)-tsan.
BUILD ?= build
PACKAGES = cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libbenchmark-dev \
           clang clang-format libclang-rt-14-dev fonts-dejavu-core fonts-liberation libgl-dev \
           xvfb xauth xdg-utils ccache qt6-translations-l10n poppler-utils
JOBS ?= $(shell nproc)
# While another install runs, apt waits up to ten minutes for the package
# manager's lock instead of failing at once.
APT = apt-get -o DPkg::Lock::Timeout=600

.PHONY: deps build run test bench fuzz sanitize tsan clean

# "apt-get update" does not wait for the lock of the package lists that another
# update holds, so it is tried again every five seconds, for ten minutes at most.
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  tries=0; \
	  until out=$$($$SUDO $(APT) update -qq 2>&1); do \
	    if ! echo "$$out" | grep -q "Could not get lock" || [ $$tries -ge 120 ]; then \
	      echo "$$out" >&2; exit 1; \
	    fi; \
	    [ $$tries -eq 0 ] && echo "Waiting for another package manager to finish..."; \
	    tries=$$((tries + 1)); sleep 5; \
	  done; \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive $(APT) install -y -qq --no-install-recommends \
	    $$missing >/dev/null; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The program opens windows: without a desktop session Qt would abort. A
# platform chosen in QT_QPA_PLATFORM is left to Qt.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target morvalen
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "Morvalen 1X2 needs a desktop session to show its windows, and this one has no" >&2; \
	  echo "display (DISPLAY and WAYLAND_DISPLAY are not set). Start it from a desktop, or" >&2; \
	  echo "on a virtual one that nobody sees: xvfb-run make run" >&2; \
	  exit 1; \
	fi
	$(BUILD)/morvalen

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every benchmark program, one after the other.
bench: build
	set -e; for b in $(BUILD)/bench/morvalen_bench*; do \
	  if [ -f $$b ] && [ -x $$b ]; then $$b; fi; \
	done

fuzz: deps
	cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMORVALEN_FUZZ=ON \
	  -DMORVALEN_GUI=OFF -DMORVALEN_TESTS=OFF -DMORVALEN_BENCH=OFF
	cmake --build $(BUILD)-fuzz -j $(JOBS)

sanitize: deps
	cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVALEN_SANITIZE=ON \
	  -DMORVALEN_GUI=OFF -DMORVALEN_TESTS=ON -DMORVALEN_BENCH=OFF -DMORVALEN_FUZZ=OFF
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# A test with a race the sanitizer saw ends with exit status 66, and fails.
tsan: deps
	cmake -S . -B $(BUILD)-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVALEN_TSAN=ON \
	  -DMORVALEN_GUI=OFF -DMORVALEN_TESTS=ON -DMORVALEN_BENCH=OFF -DMORVALEN_FUZZ=OFF
	cmake --build $(BUILD)-tsan -j $(JOBS)
	cd $(BUILD)-tsan && TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp second_deadlock_stack=1" \
	  ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz $(BUILD)-asan $(BUILD)-tsan
