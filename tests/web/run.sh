#!/usr/bin/env bash
# The browser test: builds the browser build when needed (scripts/build-web.sh) and plays the
# page in Debian's chromium with Debian's node (no npm packages: play.mjs speaks chromium's
# DevTools protocol itself).
#   tests/web/run.sh NATIVE_BUILD WEB_BUILD SCREENSHOT
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
native=$(realpath -m "$1") web=$(realpath -m "$2") screenshot=$(realpath -m "$3")
bash "$here/../../scripts/build-web.sh" "$native" "$web" "${JOBS:-3}"
node "$here/play.mjs" "$web/site" "$screenshot"
