#!/usr/bin/env bash
# Measures the processor time the players take in real time, from the kernel's own
# accounting of each process (/proc/PID/stat), over the whole presentation and then
# paused for PAUSED_SECONDS, all at once: the window at 960x720 on a private Xvfb, full
# screen at 1920x1080 on another, full screen with --scaling crt on a third (no GPU: the
# window finds OpenGL drawn by the processor and takes SDL's software renderer instead,
# as on any machine without one), and the terminal at 200x60 under a private tmux.
# Prints each as a percentage of one core beside its goal and, for each window, its X
# server's share; exits 1 when a goal is missed.
#   scripts/measure-player-cpu.sh [BUILD_DIR]      (default build/release; what is
#                                                   missing in it is built first)
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build/release}
tool=$build/intro-tool
data=$build/data
type_key=$build/tests/x-type-key
paused_seconds=${PAUSED_SECONDS:-20}
if [ ! -x "$tool" ] || [ ! -x "$type_key" ] || [ ! -d "$data" ]; then
  # The key typist is one of the tests' programs.
  if [ "$build" = build/release ]; then
    cmake --preset release -DINTRO_TESTS=ON >/dev/null
  else
    cmake -S . -B "$build" -DINTRO_TESTS=ON >/dev/null
  fi
  cmake --build "$build" --target intro-tool x-type-key intro-data
fi
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/setup-debian.sh)" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is not installed (scripts/setup-debian.sh)" >&2; exit 1; }

scratch=$(mktemp -d)
servers=()
windows=()
cleanup() {
  for pid in "${windows[@]}" "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  tmux -S "$scratch/tmux" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

ticks_per_second=$(getconf CLK_TCK)
# Processor time of a process so far, in clock ticks (user + system).
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
now() { date +%s.%N; }
# percent TICKS SECONDS
percent() { awk -v t="$1" -v s="$2" -v hz="$ticks_per_second" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }

# The presentation's length: snapshot names it when asked for a moment past the end.
length=$({ "$tool" snapshot --at 100000 "$scratch/x.png" --data "$data" 2>&1 || true; } |
  sed -n 's/.*which is \([0-9.]*\) s long.*/\1/p')
[ -n "$length" ] || { echo "cannot tell the presentation's length" >&2; exit 1; }

# start_server NAME WIDTHxHEIGHT: a private X server; its display in displays[NAME].
declare -A displays
start_server() {
  Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp 3>"$scratch/$1.display" >/dev/null 2>&1 &
  servers+=($!)
  server_of[$1]=$!
  for _ in $(seq 100); do [ -s "$scratch/$1.display" ] && break; sleep 0.05; done
  displays[$1]=:$(cat "$scratch/$1.display")
}
declare -A server_of
declare -A window_of
# A display of 1200x900 opens the window at 960x720 (the largest even size within 80%).
start_server window 1200x900
start_server full 1920x1080
start_server crt 1920x1080

# Every player starts together and plays the whole presentation.
start_window() {
  DISPLAY=${displays[$1]} "$tool" play --window --no-osd --data "$data" "${@:2}" &
  windows+=($!)
  window_of[$1]=$!
}
start_window window
start_window full --fullscreen
start_window crt --fullscreen --scaling crt
tmux -S "$scratch/tmux" -f /dev/null new-session -d -x 200 -y 60 \
  "exec env COLORTERM=truecolor $tool play --terminal --no-osd --data $data"
terminal_pid=$(tmux -S "$scratch/tmux" display-message -p '#{pane_pid}')

names=(window full crt)
declare -A before
take() {  # take LABEL: every process's ticks now, as LABEL.NAME
  for name in "${names[@]}"; do
    before[$1.$name]=$(cpu_ticks "${window_of[$name]}")
    before[$1.$name.x]=$(cpu_ticks "${server_of[$name]}")
  done
  before[$1.terminal]=$(cpu_ticks "$terminal_pid")
}
take start
started=$(now)
sleep "$length"
played=$(awk -v a="$started" -v b="$(now)" 'BEGIN { print b - a }')
take played

# Back to a moment of the presentation and paused there.
for name in "${names[@]}"; do DISPLAY=${displays[$name]} "$type_key" Home space; done
tmux -S "$scratch/tmux" send-keys Home Space
sleep 1
take pause
paused_start=$(now)
sleep "$paused_seconds"
paused=$(awk -v a="$paused_start" -v b="$(now)" 'BEGIN { print b - a }')
take paused

for name in "${names[@]}"; do DISPLAY=${displays[$name]} "$type_key" ctrl+q; done
tmux -S "$scratch/tmux" send-keys C-q
for pid in "${windows[@]}"; do wait "$pid" || true; done
windows=()

missed=0
# row LABEL FROM TO SECONDS GOAL (GOAL "-": none)
row() {
  local share
  share=$(percent $(($3 - $2)) "$4")
  local verdict=""
  if [ "$5" != - ] && awk -v s="$share" -v g="$5" 'BEGIN { exit !(s > g) }'; then
    verdict="  missed"
    missed=1
  fi
  printf '%-52s %8s %6s%s\n' "$1" "$share" "$5" "$verdict"
}
printf 'Processor time in %% of one core (kernel accounting, %s ticks a second)\n' "$ticks_per_second"
printf '%-52s %8s %6s\n' "" "measured" "goal"
declare -A label=([window]="window 960x720" [full]="window full screen 1920x1080"
  [crt]="window full screen 1920x1080, crt")
declare -A goal=([window]=1.00 [full]=1.20 [crt]=2.00)
for name in "${names[@]}"; do
  row "${label[$name]}, whole presentation" "${before[start.$name]}" "${before[played.$name]}" \
    "$played" "${goal[$name]}"
  row "  its X server" "${before[start.$name.x]}" "${before[played.$name.x]}" "$played" -
  row "${label[$name]}, paused" "${before[pause.$name]}" "${before[paused.$name]}" "$paused" 0.10
  row "  its X server" "${before[pause.$name.x]}" "${before[paused.$name.x]}" "$paused" -
done
row "terminal 200x60, whole presentation" "${before[start.terminal]}" "${before[played.terminal]}" \
  "$played" 1.00
row "terminal 200x60, paused" "${before[pause.terminal]}" "${before[paused.terminal]}" "$paused" 0.10
printf '(whole presentation %s s, start-up included; paused %s s)\n' "${played%.*}" "${paused%.*}"
exit "$missed"
