#!/usr/bin/env bash
# Load on the time endpoint, the request every game sends most: starts vantor-server on a
# free loopback port with a scratch database, runs wrk against POST /game/gameTime.php
# for a few seconds, prints requests per second and errors, and stops the server.
# Usage: bench/server_load.sh [path/to/vantor-server]   (target: 0 errors, > 10000 req/s)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
server="${1:-${VANTOR_BUILD_DIR:-$root/build}/vantor-server}"
seconds="${BENCH_SECONDS:-5}"
connections="${BENCH_CONNECTIONS:-8}"
threads="${BENCH_THREADS:-2}"

[[ -x "$server" ]] || { echo "no vantor-server at $server (build it, or pass its path)" >&2; exit 2; }
command -v wrk >/dev/null || { echo "wrk is not installed" >&2; exit 2; }

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$server" --listen 127.0.0.1:0 --db "$work/arena.db" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
port=""
for _ in $(seq 1 100); do
  port="$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$work/server.out")"
  [[ -n "$port" ]] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
[[ -n "$port" ]] || { echo "vantor-server did not start:" >&2; cat "$work/server.err" >&2; exit 1; }

cat >"$work/post.lua" <<'LUA'
wrk.method = "POST"
wrk.body = "select=2&settime=1700000000&setQuestTime=0"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA

timeout $((seconds + 20)) wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 2s \
  -s "$work/post.lua" "http://127.0.0.1:$port/game/gameTime.php" | tee "$work/wrk.out"

rps="$(awk '/^Requests\/sec:/ {print $2}' "$work/wrk.out")"
socket_errors="$(awk -F'[ ,]+' '/Socket errors:/ {print $4 + $6 + $8 + $10}' "$work/wrk.out")"
bad_status="$(awk '/Non-2xx or 3xx responses:/ {print $NF}' "$work/wrk.out")"
errors=$(( ${socket_errors:-0} + ${bad_status:-0} ))
echo
echo "vantor-server POST /game/gameTime.php: ${rps:-?} requests/s, $errors errors" \
     "($connections connections, ${seconds}s)"
if [[ -n "$rps" && "$errors" -eq 0 ]] && awk -v r="$rps" 'BEGIN { exit !(r > 10000) }'; then
  echo "target met: 0 errors and over 10000 requests/s"
else
  echo "target missed: want 0 errors and over 10000 requests/s" >&2
  exit 1
fi
