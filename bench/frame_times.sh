#!/usr/bin/env bash
# Loop-thread work of each frame of the nail road play-throughs, drawing every frame as a window
# does: the longest frames after the launch frame, and how many exceed a 60 Hz frame (16 ms).
# Scene entries and saves are the frames that matter; the trace names what happened in them.
# Usage: bench/frame_times.sh RUNNER ASSETS [RUNS]
set -euo pipefail

runner=$(realpath "$1")
assets=$(realpath "$2")
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for script in road_hand_and_foot road_finger_stickers; do
    for ((i = 1; i <= runs; ++i)); do
        rm -rf "$scratch/data" "$scratch/out"
        mkdir -p "$scratch/out"
        (cd "$scratch/out" && "$runner" --headless --draw-every-frame \
            --script "$here/../tests/scenarios/$script.script" --data "$scratch/data" \
            --assets "$assets" --frame-times "$scratch/frames.txt" >/dev/null 2>&1)
        # Each line: simulated seconds, loop-thread CPU milliseconds. The first frame launches.
        awk -v name="$script" -v run="$i" '
            BEGIN { worst = 0; over = 0 }
            NR == 1 { next }
            { if ($2 > 16) ++over; if ($2 > worst) { worst = $2; at = $1 } }
            END { printf "%s run %d: longest frame %.1f ms at %.2f s, %d frames over 16 ms\n",
                         name, run, worst, at, over }' "$scratch/frames.txt"
    done
done
