#!/usr/bin/env bash
# Runs every `velmor COMMAND` batch command with a representative set of options and keeps
# each output in its own file under OUT_DIR, together with whatever a run prints (stdout,
# stderr) and every run's exit status (status.txt); then writes OUT_DIR/SHA256SUMS over all
# of them. A refactored program must give the same sums as today's (compare.sh checks),
# which proves byte for byte that it reproduces the outputs.
#
# Most image runs use small detectors (configuration files written into OUT_DIR/inputs) so
# that the whole script takes well under two minutes; model, powder, integrate and render
# also run once at the start-up 2300 x 2300 size. Commands run inside OUT_DIR on relative
# paths, because outputs quote the paths they were given (the cell file, the image), so the
# sums do not depend on where OUT_DIR or DATA_DIR are.
#
# usage: batch_outputs.sh BINARY DATA_DIR OUT_DIR
#   BINARY    the velmor program
#   DATA_DIR  a data folder holding Platinum_2D_XRD.asc (normally the repository's data/)
#   OUT_DIR   a new or empty folder
# Exit status: 0 when every run ended as expected, 1 when one did not (the sums are written
# all the same), 2 for a wrong command line.
set -euo pipefail

die() {
  echo "batch_outputs.sh: $*" >&2
  exit 2
}

[[ $# -eq 3 ]] || die "usage: batch_outputs.sh BINARY DATA_DIR OUT_DIR"
bin=$(realpath -e "$1") || die "no program $1"
[[ -f $bin && -x $bin ]] || die "$1 is not an executable file"
data=$(realpath -e "$2") || die "no data folder $2"
[[ -f $data/Platinum_2D_XRD.asc ]] || die "$2 has no Platinum_2D_XRD.asc"
out=$3
if [[ -e $out ]]; then
  [[ -d $out && -z $(ls -A "$out") ]] || die "$out exists and is not an empty folder"
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

mkdir -p "$out"
out=$(realpath "$out")
cd "$out"
# Number texts and system messages (strerror) as in the C locale.
export LC_ALL=C
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# --- inputs --------------------------------------------------------------------------
mkdir inputs inputs/cells lines powder model integrate centre render defaults help errors
ln -s "$data" inputs/data
cp "$here"/cells/*.cel inputs/cells/
python3 "$here/make_inputs.py" inputs

# config NAME DISTANCE DIAMETER XMAX YMAX LAMBDA XC YC: an experiment configuration file in
# the layout the workbench saves (seven labels, each followed by its value; CR LF).
config() {
  local name=$1
  shift
  local labels=("Dist Sampl-Detector" "Detector Diameter" "Xmax" "Ymax" "Lambda"
    "X Direct Beam" "Y Direct Beam")
  local i
  for i in "${!labels[@]}"; do
    printf '%s\r\n %s\r\n' "${labels[$i]}" "$1"
    shift
  done >"inputs/$name"
}
# 400 x 400 pixels, 6.67 per mm, beam off the middle.
config small.cfg 50 60 400 400 .97354 200.5 170.25
# A landscape detector at the copper wavelength.
config wide.cfg 45 72 360 240 1.5406 150.5 130.5
# The geometry of inputs/rings.bin: 256 x 192 pixels, 5 per mm, molybdenum wavelength.
config bin.cfg 40 51.2 256 192 .7093 120.5 100.5
# The start-up geometry with the sample image's true beam centre.
config sample.cfg 123.8 345 2300 2300 .97354 1149.3 1141.6

# --- runs ----------------------------------------------------------------------------
failures=0
# Batch commands must leave the data folder alone.
marker=$(mktemp)
trap 'rm -f "$marker"' EXIT

# run STATUS NAME ARGS...: runs `velmor ARGS` (in OUT_DIR, or in OUT_DIR/$cwd when cwd is
# set) and keeps its stdout and stderr as NAME.stdout and NAME.stderr when they are not
# empty; status.txt records NAME and the exit status, which should be STATUS.
run() {
  local expected=$1 name=$2
  shift 2
  local status=0
  (cd "$out/${cwd:-.}" && exec "$bin" "$@") >"$out/$name.stdout" 2>"$out/$name.stderr" ||
    status=$?
  printf '%s %s\n' "$name" "$status" >>"$out/status.txt"
  local capture
  for capture in "$out/$name.stdout" "$out/$name.stderr"; do
    [[ -s $capture ]] || rm "$capture"
  done
  if [[ $status -ne $expected ]]; then
    echo "batch_outputs.sh: $name ended with status $status, not $expected" >&2
    failures=$((failures + 1))
  fi
}

d=(--data inputs/data)
cells=inputs/cells

# lines: the reflection list.
run 0 lines/startup lines "${d[@]}" --title "Platinum (start-up crystal)" -o lines/startup.dat
run 0 lines/nacl lines $cells/nacl.cel "${d[@]}" --title "NaCl rock salt" -o lines/nacl.dat
run 0 lines/magnesium lines $cells/magnesium.cel "${d[@]}" --title "Mg hcp" -o lines/magnesium.dat
run 0 lines/rutile lines $cells/rutile.cel "${d[@]}" --title "TiO2 rutile" -o lines/rutile.dat
run 0 lines/baddeleyite lines $cells/baddeleyite.cel "${d[@]}" --title "ZrO2 baddeleyite, P21/c" \
  -o lines/baddeleyite.dat
run 0 lines/nacl-options lines $cells/nacl.cel "${d[@]}" --box -4:4,-4:4,-4:4 --lambda 1.5406 \
  --size 200 --broadening 0.05 -o lines/nacl-options.dat
run 0 lines/rutile-config lines $cells/rutile.cel "${d[@]}" --config inputs/wide.cfg \
  -o lines/rutile-config.dat
run 0 lines/baddeleyite-box lines $cells/baddeleyite.cel "${d[@]}" --box 0:2,-1:3,-2:0 \
  -o lines/baddeleyite-box.dat

# powder: the profile, the ring image and its picture.
run 0 powder/startup powder "${d[@]}" --config inputs/small.cfg -o powder/startup.xy \
  --image powder/startup-ring.dat --png powder/startup-ring.png
run 0 powder/nacl powder $cells/nacl.cel "${d[@]}" --config inputs/small.cfg --upper-half off \
  --box -2:2,-2:2,-2:2 --lambda 1.5406 --size 200 --broadening 0.05 -o powder/nacl.xy \
  --image powder/nacl-ring.dat --png powder/nacl-ring.png --style 5 --points 60
run 0 powder/magnesium powder $cells/magnesium.cel "${d[@]}" --config inputs/wide.cfg \
  -o powder/magnesium.xy --image powder/magnesium-ring.dat --png powder/magnesium-ring.png \
  --style 16 --points 500
run 0 powder/rutile powder $cells/rutile.cel "${d[@]}" -o powder/rutile.xy
run 0 powder/baddeleyite powder $cells/baddeleyite.cel "${d[@]}" --size 40 --broadening 0.1 \
  -o powder/baddeleyite.xy
run 0 powder/full powder "${d[@]}" -o powder/full.xy --image powder/full-ring.dat

# model: the textured model image.
run 0 model/full model "${d[@]}" -o model/full.dat --png model/full.png
run 0 model/full-exact model "${d[@]}" --exact -o model/full-exact.dat
run 0 model/startup model "${d[@]}" --config inputs/small.cfg -o model/startup.dat \
  --png model/startup.png
run 0 model/startup-exact model "${d[@]}" --config inputs/small.cfg --exact \
  -o model/startup-exact.dat
run 0 model/poles model $cells/nacl.cel "${d[@]}" --config inputs/small.cfg \
  --pole 1,1,1:5:2 --pole 1,0,0 --pole 1,1,0:8:0.5 -o model/poles.dat --png model/poles.png \
  --style 7 --points 80
run 0 model/poles-exact model $cells/nacl.cel "${d[@]}" --config inputs/small.cfg --exact \
  --pole 1,1,1:5:2 --pole 1,0,0 --pole 1,1,0:8:0.5 -o model/poles-exact.dat
run 0 model/rotation model "${d[@]}" --config inputs/small.cfg --pole 1,1,1:5 --pole 1,0,0:2:3 \
  --rotation 30 -o model/rotation.dat
run 0 model/rotation-exact model "${d[@]}" --config inputs/small.cfg --pole 1,1,1:5 \
  --rotation -45 --exact -o model/rotation-exact.dat
run 0 model/resolution-coarse model "${d[@]}" --config inputs/small.cfg --pole 1,0,0:4 \
  --resolution 140 -o model/resolution-coarse.dat
run 0 model/resolution-fine model "${d[@]}" --config inputs/small.cfg --pole 1,0,0:4 \
  --resolution 400 -o model/resolution-fine.dat
run 0 model/whole model "${d[@]}" --config inputs/small.cfg --upper-half off \
  -o model/whole.dat --png model/whole.png --style 3
run 0 model/whole-exact model "${d[@]}" --config inputs/small.cfg --upper-half off --exact \
  --pole 1,1,1:5 -o model/whole-exact.dat
run 0 model/magnesium model $cells/magnesium.cel "${d[@]}" --config inputs/wide.cfg \
  --pole 0,0,1:6 --pole 1,0,0:10:0.3 -o model/magnesium.dat --png model/magnesium.png
run 0 model/rutile model $cells/rutile.cel "${d[@]}" --config inputs/small.cfg \
  --pole 1,1,0 --pole 0,0,1:4:3 --lambda 1.5406 --size 150 --broadening 0.05 \
  -o model/rutile.dat
run 0 model/baddeleyite model $cells/baddeleyite.cel "${d[@]}" --config inputs/small.cfg \
  --pole 1,0,0:5 --box -2:2,-2:2,-2:2 --exact -o model/baddeleyite.dat

# integrate: the azimuthal integration of text and binary images.
sample=inputs/data/Platinum_2D_XRD.asc
run 0 integrate/sample integrate $sample "${d[@]}" -o integrate/sample.xy
run 0 integrate/sample-per-radius integrate $sample "${d[@]}" --per-radius \
  -o integrate/sample-per-radius.xy
run 0 integrate/sample-centred integrate $sample "${d[@]}" --config inputs/sample.cfg \
  -o integrate/sample-centred.xy
run 0 integrate/binary integrate inputs/rings.bin --binary "${d[@]}" --config inputs/bin.cfg \
  -o integrate/binary.xy
run 0 integrate/binary-per-radius integrate inputs/rings.bin --binary "${d[@]}" \
  --config inputs/bin.cfg --per-radius -o integrate/binary-per-radius.xy
# Shorter than the configured size: the missing pixels read 0, with a warning on stderr.
run 0 integrate/binary-short integrate inputs/rings-short.bin --binary "${d[@]}" \
  --config inputs/bin.cfg -o integrate/binary-short.xy
run 0 integrate/magnesium-ring integrate powder/magnesium-ring.dat "${d[@]}" \
  --config inputs/wide.cfg -o integrate/magnesium-ring.xy
run 0 integrate/model-poles integrate model/poles.dat "${d[@]}" --config inputs/small.cfg \
  --upper-half off -o integrate/model-poles.xy

# centre: the beam centre printed on stdout.
# Six points on the sample image's 111 ring (true centre 1149.3, 1141.6), then three.
run 0 centre/sample centre "${d[@]}" \
  --points "1507.9,1272.1 1248.1,1510.2 904.0,1433.9 790.7,1011.1 1083.0,765.8 1441.6,896.3"
run 0 centre/sample-three centre "${d[@]}" --points "1083,1517 837,923 1508,1011"
run 0 centre/small centre "${d[@]}" --config inputs/small.cfg \
  --points " 250,170.25  200.5,220.5 151,170.25 200.5,120 "
run 0 centre/fifty centre "${d[@]}" --points "$(<inputs/points-50.txt)"
run 2 centre/fifty-one centre "${d[@]}" --points "$(<inputs/points-51.txt)"
run 2 centre/two centre "${d[@]}" --points "1083,1517 837,923"

# render: a detector image as the Hybrid window paints it.
run 0 render/sample render $sample "${d[@]}" -o render/sample.png
run 0 render/sample-style render $sample "${d[@]}" --config inputs/sample.cfg --style 1 \
  --points 60 -o render/sample-style.png
run 0 render/ring-7 render powder/startup-ring.dat "${d[@]}" --config inputs/small.cfg \
  --style 7 --points 40 -o render/ring-7.png
run 0 render/ring-16 render powder/magnesium-ring.dat "${d[@]}" --config inputs/wide.cfg \
  --style 16 --points 300 -o render/ring-16.png
run 0 render/binary render inputs/rings.bin --binary "${d[@]}" --config inputs/bin.cfg \
  --style 12 -o render/binary.png

# The default output names, in the current folder.
dd=(--data ../inputs/data)
cwd=defaults run 0 defaults/lines lines "${dd[@]}"
cwd=defaults run 0 defaults/powder powder "${dd[@]}" --config ../inputs/small.cfg
cwd=defaults run 0 defaults/model model "${dd[@]}" --config ../inputs/small.cfg
cwd=defaults run 0 defaults/integrate integrate ../powder/startup-ring.dat "${dd[@]}" \
  --config ../inputs/small.cfg
cwd=defaults run 0 defaults/render render ../powder/startup-ring.dat "${dd[@]}" \
  --config ../inputs/small.cfg

# Help texts.
run 0 help/velmor --help
for command in lines powder model integrate centre render; do
  run 0 "help/$command" "$command" --help
done

# Refused runs: the exit status and the one line on stderr; no output may appear.
run 2 errors/unknown-option lines "${d[@]}" --bogus -o errors/unknown-option.dat
run 2 errors/bad-pole model "${d[@]}" --pole 1,1 -o errors/bad-pole.dat
run 2 errors/bad-box lines "${d[@]}" --box 1:2,3 -o errors/bad-box.dat
run 2 errors/png-without-image powder "${d[@]}" --png errors/png-without-image.png
run 1 errors/missing-cell lines $cells/missing.cel "${d[@]}" -o errors/missing-cell.dat
run 1 errors/malformed-cell lines inputs/small.cfg "${d[@]}" -o errors/malformed-cell.dat
run 1 errors/malformed-config lines "${d[@]}" --config $cells/nacl.cel \
  -o errors/malformed-config.dat
run 1 errors/missing-image integrate inputs/missing.asc "${d[@]}" -o errors/missing-image.xy

changed=$(find "$data/" -newer "$marker" -print)
if [[ -n $changed ]]; then
  echo "batch_outputs.sh: the runs wrote into the data folder:" >&2
  echo "$changed" >&2
  failures=$((failures + 1))
fi

# --- sums ----------------------------------------------------------------------------
sums=$(find . -path ./inputs/data -prune -o -type f -print | sed 's|^\./||' | sort |
  xargs -d '\n' sha256sum)
printf '%s\n' "$sums" >SHA256SUMS

if [[ $failures -gt 0 ]]; then
  echo "batch_outputs.sh: $failures run(s) ended with an unexpected status (see status.txt)" >&2
  exit 1
fi
