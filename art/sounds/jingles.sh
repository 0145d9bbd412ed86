# Short tunes: game start and restart, the second chance, and the four praise sounds, which grow
# from a two-note chime (good) to a sparkling run (amazing).

snd_start_game() {
  local a b c d; a=$(tmpf); b=$(tmpf); c=$(tmpf); d=$(tmpf)
  seq_notes "$a" 0.09 pluck 0.4 0 72 76 79
  seq_notes "$b" 0 bell 0.6 -8 84 88 91
  at "$c" 0.27 "$b"
  mixdown "$d" "$a" "$c"
  with_fx "$1" "$d" pad 0 0.3 reverb 35
}

snd_replay_game() {
  local a b c d; a=$(tmpf); b=$(tmpf); c=$(tmpf); d=$(tmpf)
  gen "$a" 0.3 pinknoise -- highpass 800 gain -10 fade q 0.25 0.3 0.05
  seq_notes "$b" 0.12 pluck 0.45 0 67 72
  at "$c" 0.22 "$b"
  mixdown "$d" "$a" "$c"
  with_fx "$1" "$d" pad 0 0.3 reverb 35
}

snd_revive_game() {
  local a b c; a=$(tmpf); b=$(tmpf); c=$(tmpf)
  seq_notes "$a" 0.06 bell 0.45 -4 72 74 76 79 81 84 86 88 91 93 96
  gen "$b" 1.2 sine 260:520 sine 390:780 -- remix 1v0.5 2v0.3 gain -10 fade q 0.3 1.2 0.6
  mixdown "$c" "$a" "$b"
  with_fx "$1" "$c" pad 0 0.4 reverb 50
}

snd_good() {
  local a b; a=$(tmpf); b=$(tmpf)
  seq_notes "$a" 0.12 pluck 0.4 0 76 83
  with_fx "$1" "$a" pad 0 0.2 reverb 30
}

snd_great() {
  local a b c; a=$(tmpf); b=$(tmpf); c=$(tmpf)
  seq_notes "$a" 0.1 pluck 0.45 0 76 79 84
  seq_notes "$b" 0.1 bell 0.45 -10 88 91 96
  mixdown "$c" "$a" "$b"
  with_fx "$1" "$c" pad 0 0.25 reverb 35
}

snd_excellent() {
  local a b c d e; a=$(tmpf); b=$(tmpf); c=$(tmpf); d=$(tmpf); e=$(tmpf)
  seq_notes "$a" 0.09 pluck 0.45 0 72 76 79 84
  seq_notes "$b" 0 bell 0.7 -8 84 88 91 96
  at "$c" 0.36 "$b"
  mixdown "$d" "$a" "$c"
  with_fx "$1" "$d" pad 0 0.35 reverb 40
}

snd_amazing() {
  local a b c d e; a=$(tmpf); b=$(tmpf); c=$(tmpf); d=$(tmpf); e=$(tmpf)
  seq_notes "$a" 0.06 pluck 0.4 0 72 76 79 84 88 91 96
  seq_notes "$b" 0 bell 1.0 -8 84 88 91 96 100
  at "$c" 0.42 "$b"
  seq_notes "$d" 0.05 bell 0.3 -14 103 100 105 108
  at "$e" 0.6 "$d"
  local m; m=$(tmpf)
  mixdown "$m" "$a" "$c" "$e"
  with_fx "$1" "$m" pad 0 0.5 reverb 50
}
