# The menu music: a calm loop of 16 bars (60 s) over C - Am - F - G, with soft pads, a plucked
# arpeggio, a round bass and a few bell notes. The reverb tail of the end is folded back onto the
# start, so the loop joins without a gap or a click.

BAR=3.75      # seconds: 64 beats per minute, four beats a bar
EIGHTH=0.46875

_chord_pad=("48 55 64 71" "45 52 60 67" "41 48 57 64" "43 50 59 64")
_chord_arp=("60 67 71 64 72 67 71 64" "57 64 67 60 69 64 67 60" "53 60 64 57 65 60 64 57" "55 62 67 59 71 62 67 59")
_chord_bass=(36 33 29 31)
# Bell melody per bar: "beat:midi" pairs; bars of the first pass stay bare.
_melody=(
  "" "" "" ""
  "0:76 2:79" "0:76 2:72" "0:72 1.5:74 2:76" "0:74 2:71"
  "0:79 1:76 2:84" "0:81 2:76" "0:77 1:76 2:72" "0:74 2:79"
  "0:76 2:79" "0:72 2:76" "0:72 2:69" "0:71 2:74"
)

_bar() {
  local out=$1 bar=$2 c=$(( $2 % 4 ))
  local parts=() n p i=0 m
  # Pad: four voices, slow swell, a little movement.
  local pad; pad=$(tmpf)
  set -- ${_chord_pad[$c]}
  gen "$pad" 4.2 sine "$(hz "$1")" triangle "$(hz "$2")" sine "$(hz "$3")" sine "$(hz "$4")" -- \
    remix 1v0.3 2v0.18 3v0.22 4v0.15 tremolo 0.25 25 fade q 0.9 4.2 1.4 gain -6
  parts+=("$pad")
  # Bass: two half notes.
  for i in 0 2; do
    n=$(tmpf); p=$(tmpf)
    gen "$n" 1.9 sine "$(hz "${_chord_bass[$c]}")" triangle "$(hz $(( ${_chord_bass[$c]} + 12 )))" -- remix 1v0.6 2v0.12 gain -9 fade q 0.05 1.9 1.2
    at "$p" "$(awk -v i="$i" 'BEGIN{print i*0.9375}')" "$n"; parts+=("$p")
  done
  # Arpeggio: eight plucked eighths.
  i=0
  for m in ${_chord_arp[$c]}; do
    n=$(tmpf); p=$(tmpf)
    note "$n" "$m" 1.1 pluck -9
    at "$p" "$(awk -v i="$i" -v e="$EIGHTH" 'BEGIN{print i*e}')" "$n"; parts+=("$p")
    i=$((i + 1))
  done
  # Melody.
  for m in ${_melody[$bar]}; do
    n=$(tmpf); p=$(tmpf)
    bell "$n" "${m#*:}" 1.6 -10
    at "$p" "$(awk -v b="${m%%:*}" 'BEGIN{print b*0.9375}')" "$n"; parts+=("$p")
  done
  mixdown "$out" "${parts[@]}"
}

snd_bgm_menu() {
  local bars=16 k inputs=() f
  for ((k = 0; k < bars; k++)); do
    f=$(tmpf); _bar "$f" "$k"
    inputs+=("|sox -D -R --no-show-progress $f -p pad $(awk -v k="$k" -v b="$BAR" 'BEGIN{print k*b}') 0")
  done
  local total; total=$(awk -v n="$bars" -v b="$BAR" 'BEGIN{print n*b}')
  local whole wet head tail folded
  whole=$(tmpf); wet=$(tmpf); head=$(tmpf); tail=$(tmpf)
  sx -m "${inputs[@]}" "$whole"
  sx "$whole" "$wet" pad 0 4 reverb 45 50 80 gain -3
  sx "$wet" "$head" trim 0 "$total"
  sx "$wet" "$tail" trim "$total"
  mixdown "$1" "$head" "$tail"
}
