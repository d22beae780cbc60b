#!/usr/bin/env bash
# `make web`: the browser build in build/web/ (our page, webfling.js + .wasm, the packed assets).
# Installs and builds what it needs first (scripts/web/deps.sh); a second run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/../.."
prefix=$(bash scripts/web/deps.sh | tail -n 1)
# Debian's emscripten runs its JS optimizer on the system's node modules.
export NODE_PATH=/usr/share/nodejs
if [ ! -f build/web-cmake/build.ninja ]; then
  emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DWEBFLING_WEB_PREFIX="$prefix" \
    >build/web-cmake.log 2>&1 || { tail -n 30 build/web-cmake.log >&2; exit 1; }
else
  cmake -S . -B build/web-cmake -DWEBFLING_WEB_PREFIX="$prefix" >/dev/null
fi
cmake --build build/web-cmake -j "${JOBS:-$(nproc)}"
echo "web: the page is in build/web/ (make web-serve serves it on http://127.0.0.1:8080/)"
