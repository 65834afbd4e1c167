#!/usr/bin/env bash
# Measures the processor time the players take in real time, from the kernel's own
# accounting of each process (/proc/PID/stat): the window on a private Xvfb (1920x1080,
# no GPU: the window finds OpenGL drawn by the processor and takes SDL's software
# renderer instead, as on any machine without one), and the terminal at 200x60 under a private tmux, each over the
# whole presentation and then paused for PAUSED_SECONDS. Prints each as a percentage
# of one core, beside its goal, and the X server's share for the window.
#   scripts/measure-player-cpu.sh [BUILD_DIR]      (default build/release, built)
set -euo pipefail

build=${1:-build/release}
tool=$build/intro-tool
data=$build/data
type_key=$build/tests/x-type-key
paused_seconds=${PAUSED_SECONDS:-20}
for needed in "$tool" "$type_key"; do
  [ -x "$needed" ] || { echo "$needed: not built; build $build first" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/setup-debian.sh)" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is not installed (scripts/setup-debian.sh)" >&2; exit 1; }

scratch=$(mktemp -d)
display=
cleanup() {
  [ -n "${window_pid:-}" ] && kill "$window_pid" 2>/dev/null || true
  tmux -S "$scratch/tmux" kill-server 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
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

# A private X server.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
display=:$(cat "$scratch/display")

# Both players start together and play the whole presentation.
DISPLAY=$display "$tool" play --window --no-osd --data "$data" &
window_pid=$!
tmux -S "$scratch/tmux" -f /dev/null new-session -d -x 200 -y 60 \
  "exec env COLORTERM=truecolor $tool play --terminal --no-osd --data $data"
terminal_pid=$(tmux -S "$scratch/tmux" display-message -p '#{pane_pid}')
started=$(now)
xvfb_start=$(cpu_ticks "$xvfb_pid")
sleep "$length"
played=$(awk -v a="$started" -v b="$(now)" 'BEGIN { print b - a }')
window_played=$(cpu_ticks "$window_pid")
terminal_played=$(cpu_ticks "$terminal_pid")
xvfb_played=$(($(cpu_ticks "$xvfb_pid") - xvfb_start))

# Back to a moment of the presentation and paused there.
DISPLAY=$display "$type_key" Home space
tmux -S "$scratch/tmux" send-keys Home Space
sleep 1
window_before=$(cpu_ticks "$window_pid")
terminal_before=$(cpu_ticks "$terminal_pid")
xvfb_before=$(cpu_ticks "$xvfb_pid")
paused_start=$(now)
sleep "$paused_seconds"
paused=$(awk -v a="$paused_start" -v b="$(now)" 'BEGIN { print b - a }')
window_paused=$(($(cpu_ticks "$window_pid") - window_before))
terminal_paused=$(($(cpu_ticks "$terminal_pid") - terminal_before))
xvfb_paused=$(($(cpu_ticks "$xvfb_pid") - xvfb_before))

DISPLAY=$display "$type_key" ctrl+q
tmux -S "$scratch/tmux" send-keys C-q
wait "$window_pid" || true
window_pid=

printf 'Processor time in %% of one core (kernel accounting, %s ticks a second)\n' "$ticks_per_second"
printf '%-56s %8s %6s\n' "" "measured" "goal"
printf '%-56s %8s %6s\n' "window, whole presentation (${played%.*} s, start-up included)" \
  "$(percent "$window_played" "$played")" "1.00"
printf '%-56s %8s %6s\n' "window, paused (${paused%.*} s)" "$(percent "$window_paused" "$paused")" "0.20"
printf '%-56s %8s %6s\n' "terminal 200x60, whole presentation" "$(percent "$terminal_played" "$played")" "1.00"
printf '%-56s %8s %6s\n' "terminal 200x60, paused" "$(percent "$terminal_paused" "$paused")" "-"
printf '%-56s %8s %6s\n' "X server, for the window, whole presentation" "$(percent "$xvfb_played" "$played")" "-"
printf '%-56s %8s %6s\n' "X server, for the window, paused" "$(percent "$xvfb_paused" "$paused")" "-"
