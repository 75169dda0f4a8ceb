#!/usr/bin/env bash
# Frames as a player feels them: every activity is entered from the title and played through its
# busiest moment, each frame drawn and waited for as a window's throttled swap does. For each
# play-through: the worst wall-clock frame of its scene entries, its worst frame overall (wall
# and loop-thread CPU) with the scene it happened in, and how many frames went over 16 ms.
# Usage: bench/frame_times.sh RUNNER ASSETS [RUNS]
set -euo pipefail

runner=$(realpath "$1")
assets=$(realpath "$2")
runs=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The heaviest save: a thousand stickers on one nail.
{
    sed -n '3,12p' "$here/../tests/scenarios/road_finger_stickers.script"
    echo "tap 554 865"
    echo "wait 4.0"
    echo "tap 638 148"
    echo "wait 2.5"
    for ((k = 0; k < 1000; ++k)); do echo "tap 712 290"; done
    echo "tap 560 965"
    echo "wait 4"
} >"$scratch/nails_1000_stickers.script"

plays=(
    "spa:$here/frames/spa.script"
    "makeup:$here/../tests/scenarios/makeup_play.script"
    "dress-up:$here/../tests/scenarios/dressup_play.script"
    "hair:$here/../tests/scenarios/hair_road_style3.script"
    "hand and foot nails:$here/../tests/scenarios/road_hand_and_foot.script"
    "nail stickers:$here/../tests/scenarios/road_finger_stickers.script"
    "1000-sticker save:$scratch/nails_1000_stickers.script"
)

printf '%-20s %4s  %-28s  %-44s  %7s  %8s  %s\n' activity run "worst entry (wall ms, scene)" \
    "worst frame (wall ms, its cpu ms, at, scene)" "max cpu" ">16 ms" "entries >16 ms"
for play in "${plays[@]}"; do
    name=${play%%:*}
    script=${play#*:}
    for ((i = 1; i <= runs; ++i)); do
        rm -rf "$scratch/data" "$scratch/out"
        mkdir -p "$scratch/out"
        (cd "$scratch/out" && "$runner" --headless --draw-every-frame --script "$script" \
            --data "$scratch/data" --assets "$assets" --trace "$scratch/trace.jsonl" \
            --frame-times "$scratch/frames.txt" >/dev/null 2>&1)
        # Frames: simulated end time, CPU ms, wall ms, wall ms before the driver's part; the
        # first one launches. A scene entry is the
        # frame whose trace holds the scene event and the one after it, which first draws it.
        awk -v name="$name" -v run="$i" '
            FNR == NR {
                if ($0 ~ /"ev":"scene"/) {
                    t = $0; sub(/.*"t":/, "", t); sub(/[,}].*/, "", t)
                    s = $0; sub(/.*"name":"/, "", s); sub(/".*/, "", s)
                    sceneAt[++scenes] = t + 0; sceneName[scenes] = s
                }
                next
            }
            FNR == 1 { next }
            {
                while (next_scene < scenes && sceneAt[next_scene + 1] <= $1 + 1e-4) {
                    ++next_scene; current = sceneName[next_scene]; entryEnds = sceneAt[next_scene] + 2 / 60
                }
                if ($3 > 16) ++over
                if ($2 > maxCpu) maxCpu = $2
                if ($3 > worst) { worst = $3; worstCpu = $2; at = $1; worstScene = current }
                if (next_scene > 0 && $1 <= entryEnds + 1e-4) {
                    if ($3 > entryWorst) { entryWorst = $3; entryScene = current }
                    if ($3 > 16 && !(next_scene in slowEntry)) { slowEntry[next_scene] = 1; ++slowEntries }
                }
            }
            END {
                printf "%-20s %4d  %8.1f %-19s  %8.1f %8.1f %7.2f s %-18s  %7.1f  %8d  %d of %d\n",
                    name, run, entryWorst, entryScene, worst, worstCpu, at, worstScene, maxCpu,
                    over, slowEntries, scenes
            }' "$scratch/trace.jsonl" "$scratch/frames.txt"
    done
done
