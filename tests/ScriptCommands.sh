#!/usr/bin/env bash
# scripts/tavrelo run on a build that succeeds: the files named after run reach the program,
# started where the script was; a build folder with a cache is not configured again, whatever
# its generator, unless something of the program's own was not found then; an up-to-date build
# whose output is all filtered away is no failure. run and test install the same packages, and
# without root and sudo the script names them instead.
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

# A cache made before Qt's private headers were installed: both commands configure again.
printf 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\nTAVRELO_QPA_ACCESSIBILITY:FILEPATH=TAVRELO_QPA_ACCESSIBILITY-NOTFOUND\n' \
  > "$Scratch/tree/build/CMakeCache.txt"
printf '#!/bin/sh\necho "CTEST $*"\n' > "$Scratch/path/ctest"
chmod +x "$Scratch/path/ctest"
for Command in run test; do
  Run $Command
  Check "$Command configures again a folder whose cache lacks something of the program's" Configured
done
Check "test runs ctest" grep -q "^CTEST --test-dir build" <<<"$Output"
Check "test runs as many suites at once as the process has cores" grep -q "^CTEST .* -j$(nproc)\$" <<<"$Output"

# Nothing installed: each command asks apt-get for the same packages.
printf '#!/bin/sh\nexit 1\n' > "$Scratch/path/dpkg-query"
printf '#!/bin/sh\n[ "$1" = install ] && echo "$@" >> "%s"\nexit 0\n' "$Scratch/apt-calls" > "$Scratch/path/apt-get"
printf '#!/bin/sh\necho 0\n' > "$Scratch/path/id"
chmod +x "$Scratch/path/dpkg-query" "$Scratch/path/apt-get" "$Scratch/path/id"
for Command in run test; do
  rm -f "$Scratch/apt-calls"
  Run $Command
  cp "$Scratch/apt-calls" "$Scratch/apt-$Command" 2>/dev/null
done
Check "run installs packages" grep -q qt6-base-private-dev "$Scratch/apt-run"
Check "run and test install the same packages" cmp -s "$Scratch/apt-run" "$Scratch/apt-test"

# The README's headless start: the package that brings xvfb-run is in the list, and the README
# tells how to install it before the first command.
XvfbRun=$(command -v xvfb-run)
Output="xvfb-run: ${XvfbRun:-not installed}"
XvfbPackage=$( [ -n "$XvfbRun" ] && dpkg -S "$(readlink -f "$XvfbRun")" 2>/dev/null | cut -d: -f1)
Check "xvfb-run's package ($XvfbPackage) is installed by run and test" grep -qw -- "${XvfbPackage:-none}" "$Scratch/apt-run"
Check "the README tells how to install xvfb-run's package" \
  grep -qE -- "apt-get install .*\b${XvfbPackage:-none}\b" "$Source/README.md"

# Not root, and no sudo: the packages are named, to be installed as root.
printf '#!/bin/sh\necho 1000\n' > "$Scratch/path/id"
mkdir "$Scratch/tools"
for Tool in bash dirname grep cat nproc cp; do ln -s "$(command -v $Tool)" "$Scratch/tools/$Tool"; done
rm -f "$Scratch/apt-calls"
Output=$(cd "$Scratch/start" && PATH="$Scratch/path:$Scratch/tools" "$Scratch/tree/scripts/tavrelo" run 2>&1)
Status=$?
Check "without sudo the script fails (exit $Status)" test "$Status" != 0
Check "without sudo the script says to install as root" grep -q "as root" <<<"$Output"
Check "without sudo the script names the packages" grep -q "apt-get install .*qt6-base-private-dev" <<<"$Output"
Check "without sudo nothing is tried" eval '! grep -q "not found" <<<"$Output" && [ ! -e "$Scratch/apt-calls" ]'

# No X server: screenshots says what to install, and builds nothing.
rm -f "$Scratch/cmake-calls"
Output=$(cd "$Scratch/start" && PATH="$Scratch/path:$Scratch/tools" "$Scratch/tree/scripts/tavrelo" screenshots 2>&1)
Status=$?
Check "screenshots without an X server fails (exit $Status)" test "$Status" != 0
Check "screenshots without an X server says what to install" grep -q "apt-get install .*xvfb" <<<"$Output"
Check "screenshots without an X server builds nothing" test ! -e "$Scratch/cmake-calls"

rm "$Scratch/tree/build/CMakeCache.txt"
rm "$Scratch/path/dpkg-query" "$Scratch/path/apt-get" "$Scratch/path/id"
Run run clip.mov
Check "run configures a folder without a cache" Configured

# A build that configures itself again and makes the translations, by make or by ninja: only
# what matters comes through, a warning and a translation with texts left untranslated.
cat > "$Scratch/build-output" <<'EOF'
-- Configuring done
-- Generating done
-- Build files have been written to: /src/build
[  2%] Generating tavrelo_de.qm
Updating '/src/build/app/tavrelo_de.qm'...
    Generated 102 translation(s) (102 finished and 0 unfinished)
[  3%] Generating tavrelo_fr.qm
[  4%] Generating tavrelo_es.qm
Updating '/src/build/app/tavrelo_fr.qm'...
    Generated 102 translation(s) (102 finished and 0 unfinished)
Updating '/src/build/app/tavrelo_es.qm'...
    Generated 100 translation(s) (98 finished and 2 unfinished)
    Ignored 2 untranslated source text(s)
[  1%] Writing the converter launcher tavrelo.dll
[ 15%] Running rcc for resource TavreloApp_translations
[ 16%] Automatic RCC for resources/tavrelo.qrc
[ 20%] Building CXX object app/CMakeFiles/TavreloApp.dir/MOVUnit.cpp.o
/src/app/MOVUnit.cpp:10:5: warning: unused variable 'Unused' [-Wunused-variable]
[ 21%] Linking CXX static library libTavreloApp.a
[ 21%] Built target TavreloApp
[3/120] Building CXX object app/CMakeFiles/TavreloApp.dir/Dialogs.cpp.o
[4/120] Generating tavrelo_ja.qm
EOF
printf '#!/bin/sh\ncat "%s"\n' "$Scratch/build-output" > "$Scratch/path/cmake"
Run run
Said=$(grep -v '^STARTED IN ' <<<"$Output")
Check "the build says only what matters" test "$Said" = "$(printf '%s\n' \
  "    Generated 100 translation(s) (98 finished and 2 unfinished)" "    Ignored 2 untranslated source text(s)" \
  "/src/app/MOVUnit.cpp:10:5: warning: unused variable 'Unused' [-Wunused-variable]")"
exit $Failed
