#!/usr/bin/env bash
# scripts/tavrelo run on a build that succeeds: the files named after run reach the program,
# started where the script was; a build folder with a cache is not configured again, whatever
# its generator; an up-to-date build whose output is all filtered away is no failure.
# tests/ScriptCommands.sh SOURCE_DIR
set -u
Source=$1
Scratch=$(mktemp -d)
trap 'rm -rf "$Scratch"' EXIT
mkdir -p "$Scratch/tree/scripts" "$Scratch/tree/build/bin" "$Scratch/path" "$Scratch/start"
cp "$Source/scripts/tavrelo" "$Scratch/tree/scripts/"
# The program says where it started and what it was given, one argument a line.
printf '#!/bin/sh\necho "STARTED IN $PWD"\nfor A in "$@"; do echo "ARGUMENT $A"; done\n' > "$Scratch/tree/build/bin/tavrelo"
# cmake notes how it was called and, as for an up-to-date build, prints only progress lines.
printf '#!/bin/sh\necho "$*" >> "%s"\necho "[100%%] Built target tavrelo"\n' "$Scratch/cmake-calls" \
  > "$Scratch/path/cmake"
chmod +x "$Scratch/tree/build/bin/tavrelo" "$Scratch/path/cmake"

Failed=0
Check() { # Description Condition...
  local Description=$1
  shift
  if "$@"; then
    echo "PASS: $Description"
  else
    echo "FAIL: $Description"
    echo "$Output"
    Failed=1
  fi
}
Run() { # from the start folder, as a user would
  rm -f "$Scratch/cmake-calls"
  Output=$(cd "$Scratch/start" && PATH="$Scratch/path:$PATH" "$Scratch/tree/scripts/tavrelo" "$@" 2>&1)
  Status=$?
}
Configured() { grep -qs -- '-S' "$Scratch/cmake-calls"; }

# A build folder of another generator: a cache and no Makefile.
touch "$Scratch/tree/build/CMakeCache.txt"
Run run clip.mov "two words.wmv" ../up.mov
Check "run exits 0 when the build prints nothing but progress (exit $Status)" test "$Status" = 0
Check "run passes the files on, in order" \
  test "$(grep '^ARGUMENT ' <<<"$Output")" = "$(printf 'ARGUMENT %s\n' clip.mov "two words.wmv" ../up.mov)"
Check "run starts the program where it was started" grep -qx "STARTED IN $Scratch/start" <<<"$Output"
Check "run does not configure a folder that has a cache" eval '! Configured'
Run run
Check "run without files passes none" eval '[ "$Status" = 0 ] && ! grep -q "^ARGUMENT" <<<"$Output"'

rm "$Scratch/tree/build/CMakeCache.txt"
Run run clip.mov
Check "run configures a folder without a cache" Configured
exit $Failed
