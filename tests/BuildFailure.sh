#!/usr/bin/env bash
# The commands of the README stop with the build's error when the build fails, and start
# neither a stale program, stale tests nor a stale benchmark: tests/BuildFailure.sh SOURCE_DIR
set -u
Source=$1
Scratch=$(mktemp -d)
trap 'rm -rf "$Scratch"' EXIT
mkdir -p "$Scratch/tree/scripts" "$Scratch/tree/bench" "$Scratch/tree/build/bin" "$Scratch/tree/build-bench/bench" \
  "$Scratch/path"
cp "$Source/scripts/tavrelo" "$Scratch/tree/scripts/"
cp "$Source/bench/RunBench.sh" "$Scratch/tree/bench/"
# A configured build folder with a stale program in it.
touch "$Scratch/tree/build/Makefile" "$Scratch/tree/build/CMakeCache.txt" "$Scratch/tree/build-bench/CMakeCache.txt"
printf '#!/bin/sh\necho STALE PROGRAM STARTED\n' > "$Scratch/tree/build/bin/tavrelo"
for Program in tavrelo-batch-bench tavrelo-startup-window tavrelo-startup-plain tavrelo-startup-text; do
  printf '#!/bin/sh\necho STALE BENCHMARK RAN\n' > "$Scratch/tree/build-bench/bench/$Program"
  chmod +x "$Scratch/tree/build-bench/bench/$Program"
done
# cmake fails the build as a broken source would; ctest would run stale tests.
printf '#!/bin/sh\necho "MOVUnit.cpp:1:2: error: #error a broken source"\nexit 2\n' > "$Scratch/path/cmake"
printf '#!/bin/sh\necho STALE TESTS RAN\n' > "$Scratch/path/ctest"
chmod +x "$Scratch/tree/build/bin/tavrelo" "$Scratch/path/cmake" "$Scratch/path/ctest"

Failed=0
Check() { # command, the build that fails
  local Output Status
  Output=$(PATH="$Scratch/path:$PATH" "$Scratch/tree/scripts/tavrelo" "$1" 2>&1)
  Status=$?
  if [ "$Status" = 0 ] || echo "$Output" | grep -q STALE || ! echo "$Output" | grep -q 'error: #error a broken source'; then
    echo "FAIL: scripts/tavrelo $1 went on after $2 failed (exit $Status):"
    echo "$Output"
    Failed=1
  else
    echo "PASS: scripts/tavrelo $1 stopped when $2 failed (exit $Status)"
  fi
}
for Command in run test bench; do
  Check "$Command" "the build"
done

# The benchmark builds in two steps; a failure in the second stops it too.
printf '#!/bin/sh\ncase "$*" in *tavrelo-startup-window*) echo "StartupPlain.cpp:1:2: error: #error a broken source"; exit 2;; esac\n' \
  > "$Scratch/path/cmake"
Check bench "the build of its start-up programs"
exit $Failed
