#!/usr/bin/env bash
# Installs the Debian packages Corvane needs to build, run and test, but only
# when some are missing, so repeated runs cost nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
  zlib1g-dev libmediainfo-dev libmediainfo0v5 libavformat-dev libavcodec-dev libavutil-dev
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev clang-format
  ffmpeg mediainfo
  # the install test: the desktop files' checkers, manual pages, the package tools
  desktop-file-utils appstream man-db dpkg-dev file lintian
  # Qt's own texts in German and French
  qt6-translations-l10n
  # the file-manager test: a private session bus
  dbus-daemon
  # the several-machines tests: GNU parallel (rsync carries its files) over a
  # loopback ssh server, and a one-node Slurm with its authentication daemon
  parallel rsync openssh-server slurmctld slurmd slurm-client munge
  # the watch-folder service's unit file, checked by systemd-analyze
  systemd
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update </dev/null
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
