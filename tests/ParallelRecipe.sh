#!/usr/bin/env bash
# The README's recipe for many machines, run on this one: GNU parallel with -S : (the local
# machine) running tavrelo --convert per file, with the transfer options of machines that
# share no disk, over a few clips; every output is checked with ffprobe.
# tests/ParallelRecipe.sh PROGRAM_DIR FFMPEG FFPROBE
set -u
ProgramDir=$1
Ffmpeg=$2
Ffprobe=$3
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
Failed=0
Fail() { printf 'FAIL: %s\n' "$*"; Failed=1; }

command -v parallel >/dev/null || { echo "FAIL: GNU parallel is missing (apt-get install parallel)"; exit 1; }
# parallel asks once per user to be cited; the test's own home has said so.
export HOME="$Work/home"
mkdir -p "$HOME/.parallel" && touch "$HOME/.parallel/will-cite"
export PATH="$ProgramDir:$PATH"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

mkdir "$Work/videos" && cd "$Work/videos" || exit 1
for Name in one two 'three with spaces'; do
  "$Ffmpeg" -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=10 -f lavfi -i sine=sample_rate=22050 \
    -t 1 -c:v mpeg4 -c:a aac "$Name.mov" || exit 1
done
mkdir wmv
"$Ffmpeg" -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=10 -t 1 -f asf -c:v wmv2 wmv/four.wmv || exit 1

# As the README has it, with the local machine standing for the others.
Output=$(parallel -S : --transferfile {} --return {.}.wmv --cleanup tavrelo --convert {} ::: *.mov 2>&1)
Status=$?
((Status == 0)) || Fail "the MOV recipe ended with $Status: $Output"
Output=$(cd wmv && parallel -S : --transferfile {} --return {.}.mov --cleanup tavrelo --convert {} ::: *.wmv 2>&1)
Status=$?
((Status == 0)) || Fail "the WMV recipe ended with $Status: $Output"

Probe() { "$Ffprobe" -v error -show_entries format=format_name:stream=codec_name -of csv=p=0 "$1" | tr '\n' ' '; }
for Name in one two 'three with spaces'; do
  [ -f "$Name.mov" ] || Fail "the input $Name.mov is gone"
  Found=$(Probe "$Name.wmv")
  [[ "$Found" == *wmv2* && "$Found" == *asf* ]] || Fail "$Name.wmv holds: $Found"
done
Found=$(Probe wmv/four.mov)
[[ "$Found" == *mov* ]] || Fail "four.mov holds: $Found"
Left=$(ls -R)
[ "$Left" = $'.:\none.mov\none.wmv\nthree with spaces.mov\nthree with spaces.wmv\ntwo.mov\ntwo.wmv\nwmv\n\n./wmv:\nfour.mov\nfour.wmv' ] ||
  Fail "the folders hold: $Left"
if ((Failed)); then exit 1; fi
echo "PASS: GNU parallel -S : with tavrelo --convert made every output"
