#!/usr/bin/env bash
# `make run`: starts the local cloud service (PostgreSQL in the user's data folder and
# vantory-cloud on 127.0.0.1:54321, the address and key the app is built with), then the app;
# stops what it started when the app exits.
#   scripts/run-with-cloud.sh BUILD_DIR [app arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift

data_root=${LOCALAPPDATA:-${XDG_DATA_HOME:-$HOME/.local/share}}
cloud_dir="$data_root/Vantory/cloud"
mkdir -p "$cloud_dir"

scripts/cloud-service.sh start "$cloud_dir" --port 54321 --binary "$build/vantory-cloud"
trap 'scripts/cloud-service.sh stop "$cloud_dir"' EXIT
# The local service sends no e-mail: sign-up codes and reset links wait on its mailbox page.
echo "Vantory's local cloud service is on http://127.0.0.1:54321."
echo "It sends no e-mail: sign-up codes and password-reset links are on its mailbox page, http://127.0.0.1:54321/mailbox"
"$build/vantory" "$@"
