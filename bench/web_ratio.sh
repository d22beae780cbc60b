#!/usr/bin/env bash
# How fast the page simulates against the native build: the same headless level (the bot from the
# first start, fixed 1/60 s frames, FRAMES of them), native first, then in headless Chromium.
# Prints both rates and "browser/native sim speed ratio: R" (native frames per second over the page's;
# 1 means as fast). Needs `make build` and `make web` first.
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${FRAMES:-3000}
native=${NATIVE:-build/release/webfling}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
line=$(SDL_AUDIODRIVER=dummy "$native" --headless --autoplay --level 0 --frames "$frames" --data-dir "$dir" | grep '^autoplay:')
echo "native:  $line"
WEBFLING_NODE_MODULES=${WEBFLING_WEB_CACHE:-$HOME/.cache/webfling-web}/node/node_modules \
  node browser/test/bench.mjs build/web "?autoplay&headless&level=0&frames=$frames" "$line"
