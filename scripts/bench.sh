#!/usr/bin/env bash
# Measures clc as a whole process against less -R and against the floor (a
# replayer of clc's own bytes), then runs the microbenchmarks of its own
# work. Usage: bench.sh [ROUNDS] (5 unless given)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
bash "$top/scripts/install_deps.sh" bench
dir="$top/build/bench"
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCLC_BENCH=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" --target clc clc_byte_replayer clc_paging_bench clc_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== whole process"
"$dir/clc_paging_bench" --clc "$dir/clc" --replayer "$dir/clc_byte_replayer" \
    --less "$(command -v less)" --rounds "$rounds" --idle 3 --work "$work"
echo
echo "== the program's own work"
"$dir/clc_bench" --benchmark_min_time=0.2
