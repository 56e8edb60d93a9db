#!/usr/bin/env bash
# scripts/demo.sh: the program at work without the equipment. Builds the bus simulator and the
# program on one given port (bench/OnePortProgram.cpp; the real program with that port as the
# system's only one) into build-bench/, then plays a converter and an HPU on a pseudo-terminal
# and starts the program on your display with it. The program clicks Connect by itself, so the
# live values, the trace (page "Raw data") and the day's log in your Documents folder appear.
# Closing the window ends the simulator too; Ctrl+C ends both.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake --preset demo > /dev/null
cmake --build --preset demo

work="$(mktemp -d)"
simulator=
cleanup() {
  if [ -n "$simulator" ]; then
    kill "$simulator" 2> /dev/null || true
    wait "$simulator" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The simulator's longest play, a day: the converter every 250 ms and the HPU every 500 ms, each
# frame with new values. The port's path is the first line it prints.
build-bench/tests/tools/bus_simulator --duration 86400 --hpu-period 500 --ramp 100 \
  > "$work/port" 2> "$work/simulator.log" &
simulator=$!
for _ in $(seq 100); do
  if [ "$(wc -l < "$work/port")" -ge 1 ]; then break; fi
  sleep 0.1
done
port="$(head -n 1 "$work/port")"
if [ -z "$port" ]; then
  echo "The bus simulator did not start: $(cat "$work/simulator.log")" >&2
  exit 1
fi

echo "The bus simulator plays on $port; the program connects to it as its port COM0 and logs"
echo "into your Documents folder, to $(date +%Y_%m_%d)_LogKorvenal_COM0.csv. Close its window to end."
build-bench/bench/hydromon_on_port "$port"
