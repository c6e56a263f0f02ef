#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kestrova need; quick when all are present.
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang libclang-rt-dev
  libgtest-dev libgmock-dev
  libsqlite3-dev libsodium-dev libncurses-dev libzip-dev libarchive-dev
  libzstd-dev liblz4-dev libacl1-dev nettle-dev liblzma-dev libbz2-dev libxml2-dev zlib1g-dev liblhasa-dev
  arj zip unzip lhasa tmux
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
