# Helpers shared by the sound recipes. Sourced by tools/make-sounds, which sets WORK (a scratch
# folder) and then calls one recipe function per sound with the output file as its argument.
# Everything is synthesised with sox in repeatable mode (-R: fixed seeds for noise) and without
# dither (-D), so every rebuild gives the same samples. Intermediate files are 32-bit float.

sx() { sox -D -R --no-show-progress "$@"; }

# Frequency in Hz of a MIDI note number (60 = C4, 69 = A4 = 440 Hz).
hz() { awk -v m="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ ((m - 69) / 12) }'; }

# A fresh scratch file name (its random part never reaches the output).
tmpf() { mktemp -p "$WORK" --suffix=.wav t.XXXXXXXX; }

# gen OUT DURATION SYNTH-ARGS... [-- EFFECTS...]: synthesise DURATION seconds into OUT.
gen() {
  local out=$1 dur=$2; shift 2
  local synth=() fx=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do synth+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  fx=("$@")
  # Synthesised at the output rate (no resampling), with 6 dB of headroom for filters and mixes.
  sx -r 44100 -n -r 44100 -c 1 -e floating-point -b 32 "$out" synth "$dur" "${synth[@]}" gain -6 "${fx[@]}"
}

# note OUT MIDI DURATION [TYPE] [GAIN_DB]: a note that starts at once and decays to silence.
note() {
  local out=$1 m=$2 dur=$3 type=${4:-pluck} gain=${5:-0}
  gen "$out" "$dur" "$type" "$(hz "$m")" -- gain "$gain" fade q 0.004 "$dur" "$(awk -v d="$dur" 'BEGIN{print d*0.92}')"
}

# bell OUT MIDI DURATION [GAIN_DB]: a sine with a soft octave partial, for chimes and coins.
bell() {
  local out=$1 m=$2 dur=$3 gain=${4:-0}
  gen "$out" "$dur" sine "$(hz "$m")" sine "$(hz $((m + 12)))" -- remix 1v0.8 2v0.25 gain "$gain" \
    fade q 0.003 "$dur" "$(awk -v d="$dur" 'BEGIN{print d*0.97}')"
}

# at OUT SECONDS IN: IN delayed by SECONDS (silence before it).
at() { sx "$3" "$1" pad "$2" 0; }

# mixdown OUT IN... : the inputs mixed, each scaled by 1/n so nothing clips; the final peak
# normalisation gives the level back.
mixdown() {
  local out=$1; shift
  if [ $# -eq 1 ]; then cp "$1" "$out"; return; fi
  sx -m "$@" "$out"
}

# seq OUT STEP TYPE DURATION GAIN MIDI...: notes STEP seconds apart, each DURATION long, mixed.
seq_notes() {
  local out=$1 step=$2 type=$3 dur=$4 gain=$5; shift 5
  local parts=() i=0
  for m in "$@"; do
    local a b; a=$(tmpf); b=$(tmpf)
    if [ "$type" = bell ]; then bell "$a" "$m" "$dur" "$gain"; else note "$a" "$m" "$dur" "$type" "$gain"; fi
    at "$b" "$(awk -v s="$step" -v i="$i" 'BEGIN{print s*i}')" "$a"
    parts+=("$b"); i=$((i + 1))
  done
  mixdown "$out" "${parts[@]}"
}

# with_fx OUT IN EFFECTS...: IN through sox effects.
with_fx() { local out=$1 in=$2; shift 2; sx "$in" "$out" "$@"; }
