#!/usr/bin/env bash
# Pictures of the workbench for the README: starts it on a virtual display (Xvfb, with
# openbox when present), runs the textured-model and experiment flows at the start-up
# detector size through tools/flowshots, which saves the windows' pictures and one of the
# whole screen (ImageMagick's import) and prints the measured start-up and model times.
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR] [DETECTOR_FILE]   (defaults: build, docs/images)
# With a detector file, only the Hybrid window with that file (hybrid-detector.png).
#   tools/screenshots.sh --real [BUILD_DIR] [OUT_DIR] [REAL_DIR]   (default ../shared/real)
# runs velmor_realshots: the measured CeO2 and Lambda data read where they lie, a picture per
# step of a first session and the README's ceo2-rings.png and ceo2-cake.png.
# Needs xvfb and imagemagick (apt-get install xvfb imagemagick openbox).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [[ "${1:-}" == --on-display ]]; then
  # Second half, on the virtual display.
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
    trap 'kill $wm' EXIT
    sleep 0.5
  fi
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  if [[ "${5:-}" == real ]]; then
    "$2/tools/flowshots/velmor_realshots" "$4" "$3"
  else
    "$2/tools/flowshots/velmor_flowshots" "$3" ${4:+"$4"}
  fi
  exit 0
fi

if [[ "${1:-}" == --real ]]; then
  build=$(realpath "${2:-$root/build}")
  out=$(realpath -m "${3:-$root/docs/images}")
  real=$(realpath "${4:-$root/../shared/real}")
  cmake --build "$build" --target velmor_realshots
  mkdir -p "$out"
  exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$root/tools/screenshots.sh" --on-display "$build" "$out" "$real" real
fi

build=$(realpath "${1:-$root/build}")
out=$(realpath -m "${2:-$root/docs/images}")
cmake --build "$build" --target velmor_flowshots velmor_sample_image_file
mkdir -p "$out"
detector=${3:+$(realpath "$3")}
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$root/tools/screenshots.sh" --on-display "$build" "$out" ${detector:+"$detector"}
