#!/usr/bin/env bash
# Resident memory during long random play from the title: the figure after every 10 simulated
# minutes, and how the last one compares with the one after 10 minutes (a heap that holds what
# scenes and workers freed keeps growing; one that gives it back stays level).
# Usage: bench/memory_soak.sh RUNNER ASSETS [MINUTES] [SEED]
set -euo pipefail

runner=$(realpath "$1")
assets=$(realpath "$2")
minutes=${3:-60}
seed=${4:-1}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$runner" --headless --monkey $((minutes * 60)) --memory-every 600 --seed "$seed" \
    --data "$scratch/data" --assets "$assets" >/dev/null 2>"$scratch/log.txt" || true
grep -E "^monkey: (resident|peak)" "$scratch/log.txt"
awk '/^monkey: resident memory/ { mb[++n] = $4 }
     END {
         if (n < 2) { print "memory: too short a run to compare"; exit }
         printf "memory: %d MB after %d minutes is %.0f %% of the %d MB after 10 minutes\n",
                mb[n], n * 10, 100 * mb[n] / mb[1], mb[1]
     }' "$scratch/log.txt"
