#!/usr/bin/env bash
# Records the returned folders that the reader's tests read: the Windows build of the tool run
# under Wine, once per case, in a fresh log folder, with local peers in place of the client's
# ports; each folder's files are copied into folders/CASE/, with the reader's arguments for that
# case in folders/CASE.args. The expected summaries (folders/CASE.txt, CASE.json) are not written
# by this script: update_expected.sh writes them from the reader, to be reviewed against the logs. Two folders are not recorded: netstat-pids and
# netstat-german hold the silent and reset logs beside a netstat2.log written by hand as Windows
# writes it (with process ids; the German one in cp850), which Wine's netstat cannot give.
# Usage: record_folders.sh [CASE...]   (default: every case)
# Needs the windows-release build of DiagnosticApp and loopback_peers; WINEPREFIX defaults to
# build/wineprefix-summary.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
here="$top/summary/testing/folders"
build="$top/build/windows-release"
export WINEPREFIX=${WINEPREFIX:-$top/build/wineprefix-summary}
wine=("$top/cmake/wine-run.sh")
[ -d "$WINEPREFIX/drive_c" ] || "${wine[@]}"

drive_c="$WINEPREFIX/drive_c"
user_dir="$drive_c/users/$(whoami)"
logs="$user_dir/AppData/Local/TavrinDesk/logs"
downloads="$user_dir/Downloads"
beside="$drive_c/Apps/Tavrin"
clients=("$drive_c/Program Files (x86)/Tavrin Desk" "$drive_c/Program Files (x86)/Tavrin Bridge"
         "$drive_c/Program Files/Tavrin Desk" "$drive_c/Program Files/Tavrin Bridge" "$beside")

fresh() {
  rm -rf "$logs" "${clients[@]}" "$downloads/DesktopSync"
  mkdir -p "$logs" "$downloads"
  cp "$build/tool/DiagnosticApp.exe" "$downloads/"
}

install_client() {
  mkdir -p "$1/DesktopSync"
  for file in TavrinSyncService.exe TavrinDesk.exe libzmq.dll settings.ini; do
    printf 'stand-in\n' >"$1/DesktopSync/$file"
  done
}

# A client folder whose DesktopSync also holds COUNT synced files.
install_busy_client() {
  install_client "$1"
  local i
  for i in $(seq -w 1 "$2"); do : >"$1/DesktopSync/synced-$i.dat"; done
}

# run_tool FOLDER ARG...: runs the copy of the tool in FOLDER from there, as a double-click would.
run_tool() {
  local folder=$1
  shift
  (cd "$folder" && "${wine[@]}" ./DiagnosticApp.exe "$@" >/dev/null 2>&1) || true
}

# start_peers KIND KIND | reset: sets port_a and port_b; the peers end with the recording.
peer_pids=()
start_peers() {
  local ports
  ports=$(mktemp)
  "${wine[@]}" "$build/tests/loopback_peers.exe" "$@" >"$ports" 2>/dev/null &
  peer_pids+=($!)
  for _ in $(seq 600); do grep -qE '^[0-9]+ [0-9]+' "$ports" && break; sleep 0.1; done
  read -r port_a port_b < <(tr -d '\r' <"$ports")
  rm -f "$ports"
}
stop_peers() {
  for pid in "${peer_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  peer_pids=()
}
trap stop_peers EXIT

# A port on which nothing listens, not below $1 when given.
closed_port() {
  local port
  for port in $(seq "${1:-49604}" 49700); do
    ss -ltn "sport = :$port" | grep -q LISTEN || { echo "$port"; return; }
  done
}

# keep CASE [READER ARG...]: copies the log folder's files and the reader's arguments.
keep() {
  local name=$1
  shift
  rm -rf "${here:?}/$name"
  mkdir -p "$here/$name"
  find "$logs" -maxdepth 1 -type f -exec cp {} "$here/$name/" \;
  printf '%s\n' "$*" >"$here/$name.args"
  stop_peers
  echo "recorded $name"
}

record() {
  case $1 in
    no-client)
      fresh; run_tool "$downloads"; keep "$1" ;;
    client-x86-desk | client-x86-bridge | client-desk | client-bridge)
      local target
      case $1 in
        client-x86-desk) target=${clients[0]} ;;
        client-x86-bridge) target=${clients[1]} ;;
        client-desk) target=${clients[2]} ;;
        client-bridge) target=${clients[3]} ;;
      esac
      fresh; install_client "$target"; run_tool "$downloads"; keep "$1" ;;
    client-beside-tool)
      fresh; install_client "$beside"; cp "$build/tool/DiagnosticApp.exe" "$beside/"
      run_tool "$beside"; keep "$1" ;;
    greeting)
      fresh; install_client "${clients[0]}"; start_peers greeting greeting
      run_tool "$downloads" --zmq_sub_port "$port_a" --zmq_req_port "$port_b"
      keep "$1" --sub-port "$port_a" --req-port "$port_b" ;;
    refused-silent)
      fresh; start_peers silent closed
      local refused
      refused=$(closed_port)
      run_tool "$downloads" --zmq_sub_port "$refused" --zmq_req_port "$port_a"
      keep "$1" --sub-port "$refused" --req-port "$port_a" ;;
    http-greeting)
      fresh; install_client "${clients[0]}"; start_peers http greeting
      run_tool "$downloads" --zmq_sub_port "$port_a" --zmq_req_port "$port_b"
      keep "$1" --sub-port "$port_a" --req-port "$port_b" ;;
    closed-req-only)
      fresh; install_client "${clients[0]}"; start_peers closed closed
      run_tool "$downloads" --zmq_req_port "$port_a"
      keep "$1" --req-port "$port_a" ;;
    three-runs)
      fresh; run_tool "$downloads"
      install_client "${clients[0]}"; start_peers greeting greeting
      run_tool "$downloads" --zmq_sub_port "$port_a" --zmq_req_port "$port_b"
      start_peers http closed
      run_tool "$downloads" --zmq_req_port "$port_b"
      keep "$1" --req-port "$port_b" ;;
    refused)
      fresh; install_client "${clients[0]}"
      local sub req
      sub=$(closed_port); req=$(closed_port $((sub + 1)))
      run_tool "$downloads" --zmq_sub_port "$sub" --zmq_req_port "$req"
      keep "$1" --sub-port "$sub" --req-port "$req" ;;
    silent)
      fresh; install_client "${clients[0]}"; start_peers silent greeting
      run_tool "$downloads" --zmq_sub_port "$port_a" --zmq_req_port "$port_b"
      keep "$1" --sub-port "$port_a" --req-port "$port_b" ;;
    reset)
      fresh; install_client "${clients[0]}"; start_peers reset
      run_tool "$downloads" --zmq_sub_port "$port_a" --zmq_req_port "$port_b"
      keep "$1" --sub-port "$port_a" --req-port "$port_b" ;;
    one-port-only)
      fresh; install_client "${clients[0]}"; start_peers greeting greeting
      run_tool "$downloads" --zmq_req_port "$port_b"
      keep "$1" --sub-port "$port_a" --req-port "$port_b" ;;
    swapped)
      fresh; install_client "${clients[0]}"; start_peers greeting http
      run_tool "$downloads" --zmq_sub_port "$port_b" --zmq_req_port "$port_a"
      keep "$1" --sub-port "$port_a" --req-port "$port_b" ;;
    log-only | netstat-only)
      fresh; install_client "${clients[0]}"; start_peers greeting greeting
      run_tool "$downloads" --zmq_sub_port "$port_a" --zmq_req_port "$port_b"
      if [ "$1" = log-only ]; then rm -f "$logs"/netstat?.log; else rm -f "$logs/DiagnosticApp.log"; fi
      keep "$1" --sub-port "$port_a" --req-port "$port_b" ;;
    many-entries)
      fresh; install_busy_client "${clients[0]}" 120; run_tool "$downloads"; keep "$1" ;;
    bom-only)
      fresh; run_tool "$downloads" -h; keep "$1" --sub-port 49711 ;;
    en-dash)
      fresh; install_client "${clients[0]}"
      run_tool "$downloads" $'\xE2\x80\x93zmq_sub_port' 49711
      keep "$1" --sub-port 49711 ;;
    *) echo "unknown case $1"; exit 1 ;;
  esac
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(no-client client-x86-desk client-x86-bridge client-desk
  client-bridge client-beside-tool greeting refused-silent http-greeting closed-req-only
  three-runs bom-only en-dash refused silent reset one-port-only swapped log-only netstat-only
  many-entries)
for name in "${cases[@]}"; do record "$name"; done
fresh
rm -rf "$logs"
