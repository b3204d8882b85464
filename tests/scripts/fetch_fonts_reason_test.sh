#!/usr/bin/env bash
# A failed font download ends with npm's own reason, not an empty colon. Runs the real script in
# a scratch copy with a stand-in npm that fails the way npm does behind a broken certificate.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/scripts" "$scratch/bin" "$scratch/cache"
cp "$src/scripts/fetch-fonts.sh" "$src/scripts/fonts.lock" "$scratch/tree/scripts/"

check() {  # $1: what the stand-in npm prints, $2: the text the error must carry
  cat > "$scratch/bin/npm" <<NPM
#!/usr/bin/env bash
printf '%s\n' "$1" >&2
exit 1
NPM
  chmod +x "$scratch/bin/npm"
  local err
  if err="$(PATH="$scratch/bin:$PATH" LINEWRIGHT_FONT_CACHE="$scratch/cache" bash "$scratch/tree/scripts/fetch-fonts.sh" 2>&1)"; then
    echo "FAIL: the script succeeded without a download"; exit 1
  fi
  local last
  last="$(printf '%s\n' "$err" | tail -n 1)"
  case "$last" in
    *"through npm: "*"$2"*) echo "ok: $last" ;;
    *) echo "FAIL: expected the reason '$2' in: $last"; exit 1 ;;
  esac
}

# npm 9 (Debian 12) style
check "npm ERR! code UNABLE_TO_GET_ISSUER_CERT_LOCALLY
npm ERR! errno UNABLE_TO_GET_ISSUER_CERT_LOCALLY
npm ERR! request to https://registry.npmjs.org/ failed, reason: unable to get local issuer certificate

npm ERR! A complete log of this run can be found in:
npm ERR!     /root/.npm/_logs/debug-0.log" "UNABLE_TO_GET_ISSUER_CERT_LOCALLY"
# npm 10+ style
check "npm error code E404
npm error 404 Not Found - GET https://registry.npmjs.org/x" "E404"
# No recognisable prefix: the last lines it printed
check "getaddrinfo EAI_AGAIN registry.npmjs.org" "EAI_AGAIN"
