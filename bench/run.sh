#!/usr/bin/env bash
# Every speed figure of the door beside its floor, each from one run of its own:
#
#   bench/run.sh            all of them (about 45 minutes, the roll 35 of them; RUNS=3 about
#                           30; 1000 nodes need a few GB of memory)
#   bench/run.sh FIGURE...  some: roll strokes startup echo output idle playing nodes
#
# Needs the build (scripts/setup.sh, with Google Benchmark installed: libbenchmark-dev) and
# tmux for the roll, which must paint an 80x25 terminal. BUILD=dir chooses another build,
# NODES=n the count of idle nodes, RUNS=n the repetitions.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${BUILD:-build}
runs=${RUNS:-5}
figures=("$@")
[ ${#figures[@]} -gt 0 ] || figures=(roll strokes startup echo output idle playing nodes)

# Google Benchmark's JSON, one line a benchmark: min/median/max of each counter named.
summarise() {
  python3 - "$1" "${@:2}" <<'PY'
import json, statistics, sys
data = json.load(open(sys.argv[1]))
names = sys.argv[2:]
runs = {}
for b in data["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs.setdefault(b["run_name"], []).append(b)
for name, bs in runs.items():
    parts = []
    for counter in names:
        v = [b[counter] for b in bs]
        parts.append(f"{counter} {min(v):.4g}/{statistics.median(v):.4g}/{max(v):.4g}")
    print(f"  {name:38s} " + "  ".join(parts))
PY
}

for figure in "${figures[@]}"; do
  case $figure in
    roll)
      # In a detached 80x25 tmux, so that painting the local screen is part of the cost.
      out=$(mktemp --suffix=.json)
      tmux -L tevoran-bench kill-server 2>/dev/null || true
      tmux -L tevoran-bench new-session -d -x 80 -y 25 \
        "$build/roll_timing --benchmark_repetitions=$runs --benchmark_out=$out --benchmark_out_format=json >/dev/null 2>&1"
      while tmux -L tevoran-bench has-session 2>/dev/null; do sleep 1; done
      echo "roll      wall time over the planned pauses (min/median/max; floor: the same pauses with nothing drawn)   goal <= 1.005"
      summarise "$out" ratio floor_ratio
      rm -f "$out"
      ;;
    strokes)
      out=$(mktemp --suffix=.json)
      "$build/stroke_rate" --benchmark_repetitions=3 --benchmark_out="$out" \
        --benchmark_out_format=json >/dev/null
      echo "strokes   the ball engine headless (min/median/max strokes a second, ns a ball step; floor: a bare loop of the same search on a byte grid)   goal <= 5"
      summarise "$out" items_per_second step_time steps
      python3 - "$out" <<'PY'
import json, statistics, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs.setdefault(b["run_name"].split("/")[0], []).append(b["step_time"] * 1e9)
engine, floor = (statistics.median(runs[n]) for n in ("DemoCourseSearch", "BareLoopFloor"))
print(f"  ns a step: engine {engine:.2f}, floor {floor:.2f}, ratio {engine / floor:.1f}")
PY
      rm -f "$out"
      ;;
    startup) bench/door_bench.py --build "$build" startup --runs "$runs" ;;
    echo)    bench/door_bench.py --build "$build" echo ;;
    output)  bench/door_bench.py --build "$build" output --runs "$runs"
             bench/door_bench.py --build "$build" output --runs "$runs" --together
             bench/door_bench.py --build "$build" output --runs "$runs" --together --line socket ;;
    idle)    bench/door_bench.py --build "$build" idle ;;
    playing) bench/door_bench.py --build "$build" playing ;;
    nodes)   bench/door_bench.py --build "$build" nodes --count "${NODES:-1000}" ;;
    *) echo "unknown figure: $figure" >&2; exit 2 ;;
  esac
done
