#!/usr/bin/env bash
# `make test-web`: the page played in headless Chromium (Debian's package) driven by browser/test/web_test.mjs
# through playwright-core from the npm registry (kept in ~/.cache/webfling-web/node; it downloads no browser).
set -euo pipefail
cd "$(dirname "$0")/../.."
node_dir=${WEBFLING_WEB_CACHE:-$HOME/.cache/webfling-web}/node
playwright_version=1.66.1
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ] ||
   ! grep -q "\"version\": \"$playwright_version\"" "$node_dir/node_modules/playwright-core/package.json"; then
  mkdir -p "$node_dir"
  [ -f "$node_dir/package.json" ] || echo '{"private": true}' >"$node_dir/package.json"
  (cd "$node_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --silent \
    "playwright-core@$playwright_version")
fi
mkdir -p build/web-test
WEBFLING_NODE_MODULES="$node_dir/node_modules" node browser/test/web_test.mjs build/web build/web-test "$@"
