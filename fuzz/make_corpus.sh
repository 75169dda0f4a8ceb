#!/usr/bin/env bash
# Writes the seed corpus of every fuzz target: make_corpus.sh OUT_DIR [ASSET_PACK]
# Seeds are small, valid inputs of each reader, plus the pack's own files when a pack is given;
# the fuzzer mutates from there. Inputs that once crashed a reader live in fuzz/regressions/.
set -euo pipefail
out=$1
pack=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
mkdir -p "$out"/{plist,png,store,particles,script,slots}

plist_head='<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">'

cat >"$out/plist/every_kind.plist" <<PLIST
$plist_head
<dict>
  <key>text</key><string>a &amp; b</string>
  <key>real</key><real>-1.5e3</real>
  <key>integer</key><integer>42</integer>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>list</key><array><integer>1</integer><dict><key>k</key><string>v</string></dict></array>
  <key>when</key><date>2026-12-24T00:00:00Z</date>
  <key>blob</key><data>AAEC</data>
</dict>
</plist>
PLIST
printf '%s\n<dict/>\n</plist>\n' "$plist_head" >"$out/plist/empty.plist"

cat >"$out/slots/two_stickers.plist" <<PLIST
$plist_head
<dict>
  <key>Item_1</key>
  <dict>
    <key>KeyNameStirng</key><string>Stiker_move_3.png</string>
    <key>KeyPosX</key><real>120.5</real>
    <key>KeyPosY</key><real>300</real>
    <key>KeyScale</key><real>1.25</real>
    <key>KeyRotation</key><real>-30</real>
  </dict>
  <key>Item_2</key>
  <dict>
    <key>KeyNameStirng</key><string>Stiker_move_10.png</string>
    <key>KeyPosX</key><real>80</real>
    <key>KeyPosY</key><real>560</real>
    <key>KeyScale</key><real>0.75</real>
    <key>KeyRotation</key><real>90</real>
  </dict>
</dict>
</plist>
PLIST
cp "$out/plist/empty.plist" "$out/slots/empty.plist"

cat >"$out/particles/sparkle.plist" <<PLIST
$plist_head
<dict>
  <key>maxParticles</key><integer>50</integer>
  <key>particleLifespan</key><real>1.2</real>
  <key>particleLifespanVariance</key><real>0.3</real>
  <key>duration</key><real>-1</real>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>180</real>
  <key>speed</key><real>120</real>
  <key>gravityx</key><real>0</real>
  <key>gravityy</key><real>-50</real>
  <key>startParticleSize</key><real>24</real>
  <key>finishParticleSize</key><real>-1</real>
  <key>startColorRed</key><real>1</real>
  <key>startColorAlpha</key><real>1</real>
  <key>blendFuncDestination</key><integer>1</integer>
  <key>textureFileName</key><string>star.png</string>
</dict>
</plist>
PLIST

cat >"$out/store/settings.json" <<'JSON'
{
  "version": 1,
  "values": {
    "isGameLaunchFirstTime": {"type": "bool", "value": true},
    "isReviewCancle": {"type": "int", "value": 2},
    "AdScaleRatio": {"type": "float", "value": 0.9}
  }
}
JSON
printf '{"version": 1, "values": {}}\n' >"$out/store/empty.json"

cp "$root"/tests/scenarios/*.script "$out/script/"

# The smallest PNG there is: one transparent pixel.
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\rIDATx\x9cc\x00\x01\x00\x00\x05\x00\x01\r\n-\xb4\x00\x00\x00\x00IEND\xaeB`\x82' \
    >"$out/png/one_pixel.png"

if [ -n "$pack" ] && [ -d "$pack" ]; then
    cp "$pack"/*GameData_*.plist "$out/slots/" 2>/dev/null || true
    for f in "$pack"/*.plist; do
        case $(basename "$f") in
            *GameData_*) cp "$f" "$out/plist/" ;;
            *) cp "$f" "$out/particles/" && cp "$f" "$out/plist/" ;;
        esac
    done
    # A handful of the pack's smallest pictures.
    find "$pack" -maxdepth 1 -name '*.png' -size -3k | sort | head -8 | while read -r f; do
        cp "$f" "$out/png/"
    done
fi
