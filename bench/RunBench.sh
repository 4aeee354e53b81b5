#!/usr/bin/env bash
# The benchmark behind `scripts/tavrelo bench`. In a Release build of its own it times
# - batches through the real window (bench/BatchBench.cpp), which runs one converter per core,
#   against the bare launcher over the same files in a shell loop, one after another and as
#   many at once as there are cores (xargs -P), interleaved; the gap before each converter's
#   start since the last exit before it, as seen from /proc; and the program's peak memory
#   against an idle start;
# - the start-up to the first shown window against a plain Qt Widgets window, and against that
#   window showing one word: the least any window with text pays for fonts.
# - one long 720p file in each direction through the window, which converts a long MOV in
#   parts on every idle core, against the bare launcher's single pass; for every set, the
#   cores kept busy (processor time over wall time) by the window's batch and by the loop.
# - a 10-minute 720p MOV through the window against the same, where the steps before and after
#   the parts weigh least; it runs in the first TAVRELO_BENCH_LONG_ROUNDS rounds only (2).
#   The long files' batches run to the closing box's first paint (Qt's real box), as the user
#   waits for it, and beside each the machine's limit: one pass's processor time over the cores,
#   plus the serial steps the batch took (before the parts, the join, from the last
#   converter's end to the box).
# - the converters' politeness: a small interactive program (it sleeps 10 ms and notes how late
#   it wakes) beside an idle machine, beside xargs -P at nice 0 and beside the window's batch
#   over many files (the ten 1-s MOV clips six times over: every core busy for a while), with
#   the converters below the program as always and at its own priority (the yardstick of the
#   batch's own time); TAVRELO_BENCH_LATENCY_ROUNDS rounds (5), interleaved.
# Settings: TAVRELO_BENCH_BUILD (folder, build-bench), TAVRELO_BENCH_ROUNDS (batches of each
# kind, 5), TAVRELO_BENCH_STARTS (start-ups of each window, 20), TAVRELO_BENCH_SETS (the
# batch sets to run, all by default: short-mov short-wmv long-mov single-mov hd-mov hd-wmv
# hd10-mov).
set -euo pipefail
cd "$(dirname "$0")/.."
Build=${TAVRELO_BENCH_BUILD:-build-bench}
Rounds=${TAVRELO_BENCH_ROUNDS:-5}
LongRounds=${TAVRELO_BENCH_LONG_ROUNDS:-2}
Starts=${TAVRELO_BENCH_STARTS:-20}
LatencyRounds=${TAVRELO_BENCH_LATENCY_ROUNDS:-5}
Log="$Build/bench.log"

mkdir -p "$Build"
echo "Building in $Build (Release) ..."
# Figures from a stale build would mislead: a failed build ends the benchmark. The first
# target alone, since make reads its list of targets before CMake brings it up to date.
if ! { [ -f "$Build/CMakeCache.txt" ] ||
       cmake -S . -B "$Build" -DCMAKE_BUILD_TYPE=Release -DTAVRELO_BUILD_TESTS=OFF -DTAVRELO_BUILD_BENCH=ON; } >"$Log" 2>&1 ||
   ! cmake --build "$Build" -j"$(nproc)" --target tavrelo-batch-bench >>"$Log" 2>&1 ||
   ! cmake --build "$Build" -j"$(nproc)" --target tavrelo-startup-window tavrelo-startup-plain tavrelo-startup-text \
     tavrelo-latency-probe \
     >>"$Log" 2>&1; then
  cat "$Log" >&2
  echo "tavrelo bench: the build failed; see the errors above" >&2
  exit 1
fi
Launcher="$Build/bin/tavrelo.dll"
Bench="$Build/bench"

# Headless, with a runtime folder of its own so that Qt does not warn about it.
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$PWD/$Build/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The clips, made once: 640x360 test pictures with a tone, 25 frames a second.
Clips="$Build/bench-clips"
Recipe="testsrc2 640x360 25fps, sine 44.1 kHz; mov: libx264 yuv420p + aac; wmv: asf wmv2 + wmav2;
hd: 60 s 1280x720 30fps, mov: libx264 veryfast, wmv: wmv2 -q:v 4; hd10: 600 s of the same as mov"
MakeClip() { # path seconds kind(mov|wmv) number [size and rate]
  local Codecs=(-c:v libx264 -pix_fmt yuv420p -c:a aac)
  [ "$3" = wmv ] && Codecs=(-f asf -vcodec wmv2 -acodec wmav2 -q:v 4)
  [ "$3" = mov ] && [ -n "${5:-}" ] && Codecs+=(-preset veryfast)
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=${5:-640x360:rate=25}" \
    -f lavfi -i "sine=frequency=$((300 + 40 * 10#$4)):sample_rate=44100" -t "$2" "${Codecs[@]}" "$1"
}
if [ "$(cat "$Clips/recipe" 2>/dev/null)" != "$Recipe" ]; then
  echo "Making the clips ..."
  rm -rf "$Clips"
  mkdir -p "$Clips"
  for Number in $(seq -w 1 10); do
    MakeClip "$Clips/short$Number.mov" 1 mov "$Number"
    MakeClip "$Clips/short$Number.wmv" 1 wmv "$Number"
  done
  for Number in 1 2 3; do
    MakeClip "$Clips/long$Number.mov" 10 mov "$Number"
  done
  MakeClip "$Clips/hd.mov" 60 mov 1 1280x720:rate=30
  MakeClip "$Clips/hd.wmv" 60 wmv 1 1280x720:rate=30
  MakeClip "$Clips/hd10.mov" 600 mov 1 1280x720:rate=30
  echo "$Recipe" >"$Clips/recipe"
fi
# The many files beside which the latency is measured: the ten 1-s MOV clips six times over,
# under names of their own (hard links).
if [ "$(ls "$Clips/many" 2>/dev/null | wc -l)" != 60 ]; then
  rm -rf "$Clips/many"
  mkdir -p "$Clips/many"
  for Copy in 1 2 3 4 5 6; do
    for Clip in "$Clips"/short*.mov; do
      Name=${Clip##*/}
      ln "$Clip" "$Clips/many/${Name%.mov}-$Copy.mov"
    done
  done
fi

# The three batches: name, page (mov or wmv), output extension, the files.
read -r -a Sets <<<"${TAVRELO_BENCH_SETS:-short-mov short-wmv long-mov single-mov hd-mov hd-wmv hd10-mov}"
declare -A Title=([short-mov]="10 x 1 s, MOV -> WMV" [short-wmv]="10 x 1 s, WMV -> MOV" [long-mov]="3 x 10 s, MOV -> WMV"
                  [single-mov]="1 x 10 s, MOV -> WMV" [hd-mov]="1 x 60 s 720p MOV->WMV"
                  [hd-wmv]="1 x 60 s 720p WMV->MOV" [hd10-mov]="1 x 10 min 720p M->W")
declare -A Page=([short-mov]=mov [short-wmv]=wmv [long-mov]=mov [single-mov]=mov [hd-mov]=mov [hd-wmv]=wmv
                 [hd10-mov]=mov)
declare -A Files=([short-mov]="$(ls "$Clips"/short*.mov)" [short-wmv]="$(ls "$Clips"/short*.wmv)"
                  [long-mov]="$(ls "$Clips"/long*.mov)" [single-mov]="$Clips/long1.mov" [hd-mov]="$Clips/hd.mov"
                  [hd-wmv]="$Clips/hd.wmv" [hd10-mov]="$Clips/hd10.mov")
for Set in "${Sets[@]}"; do
  [ -n "${Title[$Set]:-}" ] || { echo "tavrelo bench: no set $Set" >&2; exit 1; }
done
Title[many-mov]="60 x 1 s, MOV -> WMV"
Page[many-mov]=mov
Files[many-mov]="$(ls "$Clips"/many/*.mov)"
declare -A ProgramTimes LoopTimes ParallelTimes Gaps MemoryRatios ProgramCores LoopCores LoopCpu Leads Joins Tails
declare -A Checks LongestChecks
# The long files run to the closing box, as the user waits for it.
declare -A ToBox=([hd-mov]=1 [hd-wmv]=1 [hd10-mov]=1)
Cores=$(nproc)

Runs="$Build/bench-runs"
rm -rf "$Runs"
mkdir -p "$Runs"
Now() { local Stamp=$EPOCHREALTIME; echo "${Stamp/[.,]/}"; } # microseconds

# One batch through the window; adds its time and gaps. ProgramFlags go to the bench program;
# ProgramLine keeps what it printed.
ProgramFlags=()
ProgramLine=
RunProgram() { # set [record]
  local Out Line Flags=("${ProgramFlags[@]}")
  [ -z "${ToBox[$1]:-}" ] || Flags+=(--to-box)
  Out=$(mktemp -d "$Runs/program.XXXX")
  # shellcheck disable=SC2086 # the clip paths have no blanks
  if ! Line=$("$Bench/tavrelo-batch-bench" "${Flags[@]}" "${Page[$1]}" "$Out" ${Files[$1]} 2>>"$Log"); then
    echo "tavrelo bench: a batch through the window failed ($1); see $Log" >&2
    exit 1
  fi
  rm -rf "$Out"
  ProgramLine=$Line
  [ "${2:-}" = record ] || return 0
  ProgramTimes[$1]+=" $(awk '{print $2}' <<<"$Line")"
  Leads[$1]+=" $(awk '{print $10}' <<<"$Line")"
  Joins[$1]+=" $(awk '{print $12}' <<<"$Line")"
  Tails[$1]+=" $(awk '{print $14}' <<<"$Line")"
  MemoryRatios[$1]+=" $(awk '{printf "%.4f", $6 / $4}' <<<"$Line")"
  ProgramCores[$1]+=" $(awk '{printf "%.3f", $8 / $2}' <<<"$Line")"
  Checks[$1]+=" $(awk '{print $16}' <<<"$Line")"
  LongestChecks[$1]+=" $(awk '{print $18}' <<<"$Line")"
  Gaps[$1]+=" $(awk '{for (i = 21; i <= NF; ++i) printf " %s", $i}' <<<"$Line")"
}

# The bare launcher over the same files with the program's call for the set's page: one after
# another, as a shell loop would run them (loop), or as many at once as there are cores
# (parallel).
RunLauncher() { # set loop|parallel [record]
  local Out Start End File Name Options=() Extension=.mov
  if [ "${Page[$1]}" = mov ]; then
    Options=(-f asf -vcodec wmv2 -acodec wmav2)
    Extension=.wmv
  fi
  Out=$(mktemp -d "$Runs/$2.XXXX")
  local CpuBefore
  CpuBefore=$(ChildrenCpu)
  Start=$(Now)
  if [ "$2" = loop ]; then
    for File in ${Files[$1]}; do
      Name=${File##*/}
      "$Launcher" -i "$File" -y "${Options[@]}" "$Out/${Name%.*}$Extension" </dev/null >/dev/null 2>&1
    done
  else
    # shellcheck disable=SC2086 # the clip paths have no blanks
    printf '%s\n' ${Files[$1]} | xargs -P "$Cores" -I{} sh -c \
      'File=$1; Out=$2; Ext=$3; Launcher=$4; shift 4; Name=${File##*/}
       "$Launcher" -i "$File" -y "$@" "$Out/${Name%.*}$Ext" </dev/null >/dev/null 2>&1' \
      sh {} "$Out" "$Extension" "$Launcher" "${Options[@]}"
  fi
  End=$(Now)
  if [ "$(ls "$Out" | wc -l)" != "$(wc -w <<<"${Files[$1]}")" ]; then
    echo "tavrelo bench: the $2 shell loop did not make every output ($1)" >&2
    exit 1
  fi
  rm -rf "$Out"
  [ "${3:-}" = record ] || return 0
  local Seconds
  Seconds=$(awk -v S="$Start" -v E="$End" 'BEGIN {printf "%.4f", (E - S) / 1e6}')
  if [ "$2" = loop ]; then
    LoopTimes[$1]+=" $Seconds"
    LoopCores[$1]+=" $(awk -v C="$(ChildrenCpu)" -v B="$CpuBefore" -v S="$Seconds" 'BEGIN {printf "%.3f", (C - B) / S}')"
    LoopCpu[$1]+=" $(awk -v C="$(ChildrenCpu)" -v B="$CpuBefore" 'BEGIN {printf "%.3f", C - B}')"
  else
    ParallelTimes[$1]+=" $Seconds"
  fi
}

# Processor time of this shell's children that have ended and been waited for, in seconds:
# read from /proc, since bash's own `times` in a command substitution sees the subshell's.
ChildrenCpu() {
  awk -v Tick="$(getconf CLK_TCK)" '{sub(/.*\) /, ""); printf "%.3f", ($14 + $15) / Tick}' "/proc/$$/stat"
}

# Min, median and max of numbers.
Stats() { tr ' ' '\n' | grep . | sort -g | awk '{V[NR] = $1}
  END {M = NR % 2 ? V[(NR + 1) / 2] : (V[NR / 2] + V[NR / 2 + 1]) / 2; print V[1], M, V[NR]}'; }

Load() { cut -d' ' -f1-3 /proc/loadavg; }
Commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
[ -z "$(git status --porcelain --untracked-files=no 2>/dev/null)" ] || Commit+=" with uncommitted changes"
LoadBefore=$(Load)

echo "Warming up ..."
for Set in "${Sets[@]}"; do
  [ "$Set" != hd10-mov ] || continue # ten minutes of warming up would tell nothing more
  RunLauncher "$Set" loop
  RunLauncher "$Set" parallel
done
RunProgram short-mov

for Round in $(seq 1 "$Rounds"); do
  echo "Round $Round of $Rounds ..."
  for Set in "${Sets[@]}"; do
    [ "$Set" != hd10-mov ] || [ "$Round" -le "$LongRounds" ] || continue
    RunProgram "$Set" record
    RunLauncher "$Set" loop record
    RunLauncher "$Set" parallel record
  done
done

# The politeness: the probe beside an idle machine, xargs -P at nice 0, and the window's batch
# of many files with its converters below it and at its own priority, interleaved.
declare -A ProbeTimes=()
Kinds=(idle parallel window window-normal)
ProbeBeside() { # kind [record]
  local Samples="$Runs/latency-$1" Start End
  "$Bench/tavrelo-latency-probe" >"$Samples.now" &
  local Probe=$!
  Start=$(Now)
  case $1 in
    idle) sleep 1.5 ;;
    parallel) RunLauncher many-mov parallel ;;
    window) RunProgram many-mov ;;
    window-normal) ProgramFlags=(--normal-priority); RunProgram many-mov; ProgramFlags=() ;;
  esac
  End=$(Now)
  kill -TERM "$Probe"
  wait "$Probe"
  [ "${2:-}" = record ] || return 0
  cat "$Samples.now" >>"$Samples"
  case $1 in
    window*) ProbeTimes[$1]+=" $(awk '{print $2}' <<<"$ProgramLine")" ;;
    *) ProbeTimes[$1]+=" $(awk -v S="$Start" -v E="$End" 'BEGIN {printf "%.4f", (E - S) / 1e6}')" ;;
  esac
}
echo "Latency beside the batches ..."
for Kind in "${Kinds[@]}"; do ProbeBeside "$Kind"; done
for Round in $(seq 1 "$LatencyRounds"); do
  for Kind in "${Kinds[@]}"; do ProbeBeside "$Kind" record; done
done

# Start-up, interleaved; each program prints "main MS app MS built MS shown MS", the time
# from its launch to main(), to the QApplication, to the window built and to it shown.
declare -A Shown=() FromMain=()
StartOnce() { # program [record]
  local Line
  Line=$(TAVRELO_BENCH_LAUNCH_US=$(Now) "$Bench/$1" 2>>"$Log") || true
  if [[ "$Line" != *"shown "[0-9]* ]]; then
    echo "tavrelo bench: $1 did not show its window: $Line" >&2
    exit 1
  fi
  [ "${2:-}" = record ] || return 0
  Shown[$1]+=" $(awk '{for (i = 1; i < NF; i += 2) T[$i] = $(i + 1); print T["shown"]}' <<<"$Line")"
  FromMain[$1]+=" $(awk '{for (i = 1; i < NF; i += 2) T[$i] = $(i + 1); print T["shown"] - T["main"]}' <<<"$Line")"
}
echo "Start-ups ..."
StartupPrograms=(tavrelo-startup-window tavrelo-startup-plain tavrelo-startup-text)
for Program in "${StartupPrograms[@]}"; do StartOnce "$Program"; done
for _ in $(seq 1 "$Starts"); do
  for Program in "${StartupPrograms[@]}"; do StartOnce "$Program" record; done
done
LoadAfter=$(Load)

echo
BuildType=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$Build/CMakeCache.txt")
echo "Tavrelo benchmark: commit $Commit, $BuildType build, $(nproc) cores, load $LoadBefore before, $LoadAfter after"
echo "Batches: $Rounds of each (the 10-minute file $LongRounds), interleaved; window = Convert click to the end of the batch, $Cores converters at once;"
echo "loop = the launcher one file after another; parallel = xargs -P $Cores; ratios of the medians (of the minimums)"
printf '%-22s %-22s %-22s %-22s %-14s %-14s %-12s %-14s %-12s %s\n' "" "window (s)" "shell loop (s)" "parallel loop (s)" \
  "/ loop" "/ parallel" "gap (ms)" "check (ms)" "memory" "cores busy"
printf '%-22s %-22s %-22s %-22s %-14s %-14s %-12s %-14s %-12s %s\n' "" "min    median max" "min    median max" \
  "min    median max" "median min" "median min" "median max" "all longest" "peak/idle max" "window loop"
Ratio() { awk -v P="$1" -v L="$2" 'BEGIN {print P / L}'; }
for Set in "${Sets[@]}"; do
  read -r PMin PMed PMax <<<"$(Stats <<<"${ProgramTimes[$Set]}")"
  read -r LMin LMed LMax <<<"$(Stats <<<"${LoopTimes[$Set]}")"
  read -r XMin XMed XMax <<<"$(Stats <<<"${ParallelTimes[$Set]}")"
  read -r GMed GMax <<<"$(Stats <<<"${Gaps[$Set]:- 0}" | awk '{print $2, $3}')"
  read -r _ _ MMax <<<"$(Stats <<<"${MemoryRatios[$Set]}")"
  # The checks of a batch's outputs: their time all together (median) and the longest one.
  read -r _ CAll _ <<<"$(Stats <<<"${Checks[$Set]}")"
  read -r _ _ CLongest <<<"$(Stats <<<"${LongestChecks[$Set]}")"
  read -r _ PCores _ <<<"$(Stats <<<"${ProgramCores[$Set]}")"
  read -r _ LCores _ <<<"$(Stats <<<"${LoopCores[$Set]}")"
  printf '%-22s %-6.3f %-6.3f %-8.3f %-6.3f %-6.3f %-8.3f %-6.3f %-6.3f %-8.3f %-6.3f %-7.3f %-6.3f %-7.3f %-5.1f %-6.1f %-6.0f %-7.0f %-12.3f %-6.2f %.2f\n' \
    "${Title[$Set]}" "$PMin" "$PMed" "$PMax" "$LMin" "$LMed" "$LMax" "$XMin" "$XMed" "$XMax" \
    "$(Ratio "$PMed" "$LMed")" "$(Ratio "$PMin" "$LMin")" "$(Ratio "$PMed" "$XMed")" "$(Ratio "$PMin" "$XMin")" \
    "$GMed" "$GMax" "$CAll" "$CLongest" "$MMax" "$PCores" "$LCores"
done

# The long files beside the machine's limit: one pass's processor time spread over every core,
# plus the steps that run alone (the lead before the parts, the join, the tail to the box).
LongSets=()
for Set in "${Sets[@]}"; do [ -z "${ToBox[$Set]:-}" ] || LongSets+=("$Set"); done
if ((${#LongSets[@]})); then
  echo
  echo "Long files, Convert click to the closing box's first paint; limit = one pass's processor time / $Cores cores + lead + join + tail (medians)"
  printf '%-22s %-8s %-10s %-10s %-8s %-8s %-8s %-8s %-8s %s\n' "" "window" "one pass" "pass cpu" "lead" "join" "tail" \
    "limit" "/ limit" "/ one pass"
  printf '%-22s %-8s %-10s %-10s %-8s %-8s %-8s %-8s %-8s %s\n' "" "(s)" "(s)" "(s)" "(ms)" "(ms)" "(ms)" "(s)" "" ""
  for Set in "${LongSets[@]}"; do
    read -r _ PMed _ <<<"$(Stats <<<"${ProgramTimes[$Set]}")"
    read -r _ LMed _ <<<"$(Stats <<<"${LoopTimes[$Set]}")"
    read -r _ CMed _ <<<"$(Stats <<<"${LoopCpu[$Set]}")"
    read -r _ Lead _ <<<"$(Stats <<<"${Leads[$Set]}")"
    read -r _ Join _ <<<"$(Stats <<<"${Joins[$Set]}")"
    read -r _ Tail _ <<<"$(Stats <<<"${Tails[$Set]}")"
    Limit=$(awk -v C="$CMed" -v N="$Cores" -v L="$Lead" -v J="$Join" -v T="$Tail" 'BEGIN {printf "%.3f", C / N + (L + J + T) / 1000}')
    printf '%-22s %-8.3f %-10.3f %-10.2f %-8.0f %-8.0f %-8.0f %-8.3f %-8.3f %.3f\n' "${Title[$Set]}" "$PMed" "$LMed" "$CMed" \
      "$Lead" "$Join" "$Tail" "$Limit" "$(Ratio "$PMed" "$Limit")" "$(Ratio "$PMed" "$LMed")"
  done
fi

# The probe's lateness in each company, and the batch's own time.
Percentile() { # file fraction: the lateness (us) that this fraction of the wake-ups stays within
  sort -n "$1" | awk -v F="$2" '{V[NR] = $1} END {I = int(NR * F + 0.999999); if (I < 1) I = 1; print V[I]}'
}
echo
echo "Wake-up lateness of a probe that sleeps 10 ms, beside a batch of $(wc -w <<<"${Files[many-mov]}") 1-s MOV -> WMV files ($Cores at once): $LatencyRounds rounds, interleaved"
printf '%-28s %-8s %-8s %-8s %-8s %-10s %s\n' "" "wake-ups" "p50" "p99" "max" "p99 /" "batch (s)"
printf '%-28s %-8s %-8s %-8s %-8s %-10s %s\n' "" "" "(ms)" "(ms)" "(ms)" "idle p99" "median"
declare -A KindName=([idle]="idle machine" [parallel]="xargs -P $Cores, nice 0" [window]="window, converters polite"
                     [window-normal]="window, converters at nice 0")
IdleP99=$(Percentile "$Runs/latency-idle" 0.99)
for Kind in "${Kinds[@]}"; do
  Samples="$Runs/latency-$Kind"
  read -r _ KMed _ <<<"$(Stats <<<"${ProbeTimes[$Kind]}")"
  [ "$Kind" != idle ] || KMed=-
  P99=$(Percentile "$Samples" 0.99)
  printf '%-28s %-8s %-8.2f %-8.2f %-8.2f %-10.2f %s\n' "${KindName[$Kind]}" "$(wc -l <"$Samples")" \
    "$(awk -v U="$(Percentile "$Samples" 0.5)" 'BEGIN {print U / 1000}')" "$(awk -v U="$P99" 'BEGIN {print U / 1000}')" \
    "$(awk -v U="$(Percentile "$Samples" 1)" 'BEGIN {print U / 1000}')" "$(awk -v U="$P99" -v I="$IdleP99" 'BEGIN {print U / (I > 0 ? I : 1)}')" "$KMed"
done
read -r _ PoliteMed _ <<<"$(Stats <<<"${ProbeTimes[window]}")"
read -r _ NormalMed _ <<<"$(Stats <<<"${ProbeTimes[window-normal]}")"
echo "the batch's own time, converters polite / at nice 0: $(Ratio "$PoliteMed" "$NormalMed")"

echo
echo "Start-up to the first shown window: $Starts of each, interleaved, QT_QPA_PLATFORM=offscreen"
printf '%-22s %-22s %s\n' "" "from launch (ms)" "from main() (ms)"
printf '%-22s %-22s %s\n' "" "min    median max" "median"
declare -A StartupName=([tavrelo-startup-window]="Tavrelo window" [tavrelo-startup-plain]="plain QWidget"
                        [tavrelo-startup-text]="one-word QLabel")
declare -A Median=() MainMedian=()
for Program in "${StartupPrograms[@]}"; do
  read -r SMin SMed SMax <<<"$(Stats <<<"${Shown[$Program]}")"
  read -r _ MMed _ <<<"$(Stats <<<"${FromMain[$Program]}")"
  Median[$Program]=$SMed MainMedian[$Program]=$MMed
  printf '%-22s %-6.1f %-6.1f %-8.1f %.1f\n' "${StartupName[$Program]}" "$SMin" "$SMed" "$SMax" "$MMed"
done
StartupRatio() { # title program yardstick
  printf '%-22s %-22.3f %.3f\n' "$1" "$(Ratio "${Median[$2]}" "${Median[$3]}")" \
    "$(Ratio "${MainMedian[$2]}" "${MainMedian[$3]}")"
}
StartupRatio "window / plain" tavrelo-startup-window tavrelo-startup-plain
StartupRatio "window / one word" tavrelo-startup-window tavrelo-startup-text
StartupRatio "one word / plain" tavrelo-startup-text tavrelo-startup-plain
rm -rf "$Runs"
