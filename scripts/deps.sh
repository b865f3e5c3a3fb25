#!/usr/bin/env bash
# Installs the Debian packages the program, its build and its tests need. Safe to run again.
set -euo pipefail

# One line per area, so each part of the program keeps its own list.
PKGS_BUILD="build-essential cmake pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev"
PKGS_ENGINE="libirrlicht-dev libx11-dev libxxf86vm-dev libgl-dev libgl1-mesa-dri zlib1g-dev libdeflate-dev libpng-dev"
# The font generator reads DejaVuSans, -Mono, -Mono-Bold and -Serif (core) and
# DejaVuSansCondensed-Bold (extra).
PKGS_DATA="libfreetype-dev fonts-dejavu-core fonts-dejavu-extra"
PKGS_DISPLAY="xvfb xauth xdotool x11-apps x11-utils imagemagick"
PKGS_DISCOVERY="snmpd snmp fping iproute2 iputils-ping procps libssl-dev tcpdump lldpd python3"
PKGS_LAUNCH="xdg-utils"
PKGS_PRINT="libcups2-dev libcairo2-dev cups-daemon cups-client poppler-utils"
PKGS_DESKTOP="desktop-file-utils shared-mime-info libfile-mimeinfo-perl libxml2-utils"
PKGS_WEB="chromium"
# The exports read back by another tool: GraphML by networkx.
PKGS_EXPORT="python3-networkx"

want="$PKGS_BUILD $PKGS_ENGINE $PKGS_DATA $PKGS_DISPLAY $PKGS_DISCOVERY $PKGS_LAUNCH $PKGS_PRINT $PKGS_DESKTOP $PKGS_WEB $PKGS_EXPORT"
missing=""
for p in $want; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $missing
fi

# npm area: the web page's matrix library (its minified file becomes the page's
# "glMatrix-0.9.5.min.js" at build time), the driver of the browser tests, and mxGraph (the
# diagram library draw.io is built on), which the tests load in the browser to read our draw.io
# files back; installed into the project-local, git-ignored folder .deps/npm. Node.js and npm
# come from Debian when missing. Exact versions: playwright-core 1.62 and later refuse Debian
# 12's Node.js 18; 1.60 takes it and drives Debian's Chromium.
NPM_PKGS="gl-matrix@3.4.4 playwright-core@1.60.0 mxgraph@4.2.2"
if ! command -v npm >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y nodejs npm
fi
npm_dir="$(cd "$(dirname "$0")/.." && pwd)/.deps/npm"
need_npm=""
for spec in $NPM_PKGS; do
  name="${spec%@*}"
  version="${spec##*@}"
  manifest="$npm_dir/node_modules/$name/package.json"
  # An older checkout may have installed another version: reinstall unless it is the pinned one.
  if [ ! -f "$manifest" ] || ! grep -q "\"version\": *\"$version\"" "$manifest"; then
    need_npm=1
  fi
done
if [ -n "$need_npm" ]; then
  echo "Installing into $npm_dir: $NPM_PKGS"
  mkdir -p "$npm_dir"
  [ -f "$npm_dir/package.json" ] || echo '{"private": true}' > "$npm_dir/package.json"
  npm install --prefix "$npm_dir" --no-audit --no-fund $NPM_PKGS
fi
