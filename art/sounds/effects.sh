# Effects of the interface and the board. Each function writes one sound to the file it is given;
# tools/make-sounds trims, normalises and encodes it. Pitches are MIDI notes (72 = C5).

# A soft, short pop for every button.
snd_effect_button() {
  local a b; a=$(tmpf); b=$(tmpf)
  gen "$a" 0.07 sine 1500:650 -- fade q 0.002 0.07 0.06
  gen "$b" 0.02 pinknoise -- highpass 2500 gain -14 fade q 0.001 0.02 0.018
  mixdown "$1" "$a" "$b"
}

# The piece turns or moves: a light tick with a little swish.
snd_effect_transform() {
  local a b; a=$(tmpf); b=$(tmpf)
  gen "$a" 0.06 sine 900:1500 -- gain -4 fade q 0.002 0.06 0.05
  gen "$b" 0.08 pinknoise -- bandpass 3000 1.2q gain -12 fade q 0.02 0.08 0.06
  mixdown "$1" "$a" "$b"
}

# Tapping a tile while aiming a prop: a dry wooden knock.
snd_tap_block() {
  local a b; a=$(tmpf); b=$(tmpf)
  gen "$a" 0.1 sine 520:240 -- fade q 0.001 0.1 0.09
  gen "$b" 0.025 brownnoise -- lowpass 1800 gain -4 fade q 0.001 0.025 0.02
  mixdown "$1" "$a" "$b"
}

# A tile lands: a muffled thud, quiet since many tiles land at once.
snd_move_end() {
  local a b; a=$(tmpf); b=$(tmpf)
  gen "$a" 0.14 sine 190:70 -- fade q 0.002 0.14 0.12
  gen "$b" 0.05 brownnoise -- lowpass 600 gain -8 fade q 0.002 0.05 0.045
  mixdown "$1" "$a" "$b"
}

# A piece is dropped: a short downward swoosh.
snd_effect_fall() {
  local a b; a=$(tmpf); b=$(tmpf)
  gen "$a" 0.22 sine 700:220 -- gain -8 fade q 0.01 0.22 0.18
  gen "$b" 0.22 pinknoise -- lowpass 2500 highpass 300 gain -6 fade q 0.03 0.22 0.17
  mixdown "$1" "$a" "$b"
}

# A tile flows into its neighbour: a rising bloop.
snd_effect_merge() {
  local a b; a=$(tmpf); b=$(tmpf)
  gen "$a" 0.15 sine 320:900 -- fade q 0.006 0.15 0.1
  gen "$b" 0.15 triangle 640:1800 -- gain -14 fade q 0.006 0.15 0.1
  mixdown "$1" "$a" "$b"
}

# A tile reaches its new value: a bright two-tone chime.
snd_effect_newnum() {
  local a b c; a=$(tmpf); b=$(tmpf); c=$(tmpf)
  bell "$a" 88 0.4
  bell "$b" 95 0.35 -5
  at "$c" 0.04 "$b"
  mixdown "$1" "$a" "$c"
}

# A tile beats the game's best: a short rising fanfare.
snd_effect_newrecord() {
  local a b c; a=$(tmpf); b=$(tmpf); c=$(tmpf)
  seq_notes "$a" 0.09 pluck 0.5 0 72 76 79 84
  seq_notes "$b" 0.09 bell 0.7 -8 84 88 91 96
  mixdown "$c" "$a" "$b"
  with_fx "$1" "$c" pad 0 0.4 reverb 40 50 60
}

# The second and later merges of a streak: three quick rising notes.
snd_effect_combo() {
  local a b c; a=$(tmpf); b=$(tmpf); c=$(tmpf)
  seq_notes "$a" 0.06 pluck 0.3 0 79 83 86
  seq_notes "$b" 0.06 bell 0.3 -10 91 95 98
  mixdown "$c" "$a" "$b"
  with_fx "$1" "$c" pad 0 0.15 reverb 25
}

# Gold is spent or paid: two metallic pings.
snd_effect_coins() {
  local a b c d; a=$(tmpf); b=$(tmpf); c=$(tmpf); d=$(tmpf)
  bell "$a" 100 0.3
  bell "$b" 107 0.35 -2
  at "$c" 0.08 "$b"
  mixdown "$d" "$a" "$c"
  with_fx "$1" "$d" pad 0 0.1 reverb 20
}

# A flying coin lands on the gold display.
snd_effect_flycoin() {
  local a b c; a=$(tmpf); b=$(tmpf); c=$(tmpf)
  bell "$a" 103 0.3
  bell "$b" 110 0.25 -8
  mixdown "$c" "$a" "$b"
  with_fx "$1" "$c" pad 0 0.1 reverb 20
}

# Coins set off: a cascade of pings.
snd_bonus() {
  local a; a=$(tmpf)
  seq_notes "$a" 0.07 bell 0.3 -2 96 100 103 98 105 101 108 103 110
  with_fx "$1" "$a" pad 0 0.2 reverb 30
}

# The second chance clears the bottom rows: a rising sweep with a sparkle at its end.
snd_effect_clean() {
  local a b c d e; a=$(tmpf); b=$(tmpf); c=$(tmpf); d=$(tmpf); e=$(tmpf)
  gen "$a" 0.7 sine 180:1400 -- gain -6 fade q 0.1 0.7 0.25
  gen "$b" 0.7 pinknoise -- highpass 1200 gain -10 fade q 0.4 0.7 0.3
  seq_notes "$c" 0.05 bell 0.35 -6 96 100 103 108
  at "$d" 0.55 "$c"
  mixdown "$e" "$a" "$b" "$d"
  with_fx "$1" "$e" pad 0 0.2 reverb 30
}

# Fireworks and confetti: a pop and a crackle.
snd_effect_confetti() {
  local a parts=() i
  a=$(tmpf)
  gen "$a" 0.08 brownnoise -- lowpass 900 fade q 0.001 0.08 0.07
  parts+=("$a")
  for i in 0.18 0.27 0.33 0.41 0.5 0.56 0.64 0.75 0.83; do
    local n p; n=$(tmpf); p=$(tmpf)
    gen "$n" 0.03 whitenoise -- highpass 3000 gain -10 fade q 0.001 0.03 0.025
    at "$p" "$i" "$n"; parts+=("$p")
  done
  local m; m=$(tmpf)
  mixdown "$m" "${parts[@]}"
  with_fx "$1" "$m" pad 0 0.2 reverb 30
}

# The delete prop flings the piece away: a falling whoosh.
snd_effect_drop() {
  local a b; a=$(tmpf); b=$(tmpf)
  gen "$a" 0.4 sine 900:160 -- gain -6 fade q 0.01 0.4 0.3
  gen "$b" 0.4 pinknoise -- lowpass 3000 highpass 200 gain -6 fade q 0.05 0.4 0.3
  mixdown "$1" "$a" "$b"
}

# The hammer breaks a tile: a crunch with a low knock.
snd_effect_break() {
  local a b c; a=$(tmpf); b=$(tmpf); c=$(tmpf)
  gen "$a" 0.3 brownnoise -- lowpass 3000 fade q 0.001 0.3 0.28
  gen "$b" 0.12 sine 160:60 -- fade q 0.001 0.12 0.1
  gen "$c" 0.08 whitenoise -- highpass 2500 gain -8 fade q 0.001 0.08 0.07
  mixdown "$1" "$a" "$b" "$c"
}

# The bomb: a deep boom.
snd_prop_bomb() {
  local a b c; a=$(tmpf); b=$(tmpf); c=$(tmpf)
  gen "$a" 1.2 brownnoise -- lowpass 400 fade q 0.003 1.2 1.15
  gen "$b" 0.5 sine 95:32 -- fade q 0.002 0.5 0.45
  mixdown "$c" "$a" "$b"
  with_fx "$1" "$c" overdrive 8 gain -6
}

# Lightning: a sharp crack and a rolling rumble.
snd_lighting() {
  local a b parts=() i m
  a=$(tmpf); b=$(tmpf)
  gen "$a" 0.09 whitenoise -- highpass 1500 fade q 0.001 0.09 0.08
  gen "$b" 1.3 brownnoise -- lowpass 250 gain 4 fade q 0.05 1.3 1.2
  parts+=("$a" "$b")
  for i in 0.06 0.11 0.19 0.24; do
    local n p; n=$(tmpf); p=$(tmpf)
    gen "$n" 0.025 whitenoise -- highpass 2000 gain -6 fade q 0.001 0.025 0.02
    at "$p" "$i" "$n"; parts+=("$p")
  done
  m=$(tmpf)
  mixdown "$m" "${parts[@]}"
  with_fx "$1" "$m" pad 0 0.3 reverb 50
}

# The grid is full: a sad descending line.
snd_effect_failure() {
  local a b c; a=$(tmpf); b=$(tmpf); c=$(tmpf)
  seq_notes "$a" 0.28 triangle 0.45 -4 76 72 69
  note "$b" 64 0.9 triangle -4
  at "$c" 0.84 "$b"
  local m; m=$(tmpf)
  mixdown "$m" "$a" "$c"
  with_fx "$1" "$m" pad 0 0.4 reverb 40
}

# The wheel turns: ticks that slow down as the wheel does, one per sector passing the needle.
# The times follow the spin: speed = max(remaining / 1.5 s, 60 degrees/s) over 2150 degrees.
snd_effect_spin() {
  local tick gap parts=() t
  tick=$(tmpf)
  gen "$tick" 0.02 sine 2200:1300 -- fade q 0.001 0.02 0.018
  local times
  times=$(awk 'BEGIN {
    target = 2150; a = 0; t = 0; dt = 1 / 300; next_b = 22.5; last = 0
    while (a < target) {
      s = (target - a) / 1.5; if (s < 60) s = 60
      a += s * dt; t += dt
      if (a >= next_b) { printf "%.4f ", t - last; last = t; next_b += 45 }
    }
  }')
  for t in $times; do
    gap=$(tmpf)
    sx -n -r 44100 -c 1 -e floating-point -b 32 "$gap" trim 0 "$t"
    parts+=("$gap" "$tick")
  done
  sx "${parts[@]}" "$1"
}
