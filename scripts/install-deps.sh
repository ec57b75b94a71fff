#!/usr/bin/env bash
# Installs what the build and the tests need, and nothing when it is all there.
# Used by `make run`, `make test` and .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make pkg-config ninja-build
  libsqlite3-dev sqlite3 nlohmann-json3-dev libfmt-dev
  libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libnotify-dev libkeybinder-3.0-dev libgdk-pixbuf-2.0-dev
  libx11-dev libxss-dev libxi-dev libxtst-dev libxrandr-dev
  libsecret-1-dev libsodium-dev libbrotli-dev libpulse-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy
  postgresql-15 libpq-dev libcpp-httplib-dev
  xvfb xauth openbox xcompmgr xdotool x11-utils x11-xserver-utils imagemagick at-spi2-core python3-gi dbus dbus-x11 python3-dbusmock
  webkit2gtk-driver chromium pulseaudio gstreamer1.0-pulseaudio gnome-keyring ccache pyflakes3 gdb
  nodejs
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# nodejs may come from another source than Debian; npm must be there either way.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs/}")
fi
missing=($(printf '%s\n' "${missing[@]}" | sed '/^$/d'))
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  command -v npm >/dev/null || "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends npm
fi

# Interface packages, from the lockfile; skipped when they are current.
stamp=ui/node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ ui/package-lock.json -nt "$stamp" ]; then
  (cd ui && npm ci --no-audit --no-fund)
fi
