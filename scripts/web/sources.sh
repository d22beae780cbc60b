#!/usr/bin/env bash
# Adds source entries (deb-src) mirroring the machine's own Debian package entries, so that the wasm
# dependencies can be built from the same source packages the desktop build links against. Only entries
# of the Debian archive itself are mirrored: third-party repositories rarely publish sources.
set -euo pipefail

target=/etc/apt/sources.list.d/webfling-deb-src.sources
if [ -f "$target" ] || grep -rqs '^\s*Types:.*deb-src\|^\s*deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  exit 0
fi

out=$(mktemp)
# deb822 files: copy each stanza that trusts the Debian archive key, as a source stanza.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$out"
done
# One-line entries in sources.list: the Debian ones, as deb-src lines.
if [ -f /etc/apt/sources.list ]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  grep -E "^\s*deb\s" /etc/apt/sources.list | grep -E "\s${codename}(-[a-z]+)?\s" | sed -E 's/^\s*deb\s/deb-src /' >"$out.list" || true
  if [ -s "$out.list" ]; then
    cp "$out.list" /etc/apt/sources.list.d/webfling-deb-src.list
  fi
  rm -f "$out.list"
fi
if [ -s "$out" ]; then
  cp "$out" "$target"
fi
rm -f "$out"
if [ ! -f "$target" ] && [ ! -f /etc/apt/sources.list.d/webfling-deb-src.list ]; then
  echo "web: no Debian package entry found in the apt sources to derive a source entry from" >&2
  exit 1
fi
apt-get update -qq
