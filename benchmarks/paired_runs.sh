# Sourced by the benchmarks that time one film two ways: corvane-cli converts
# "$work/film.mkv" with the profile "$work/KIND-0.ini", then "$work/KIND-1.ini",
# for every kind in turn, RUNS times over, so that the machine's drift hits both
# alike; then prints for each kind the median wall times and their ratio.
# Usage: paired_cli_runs CLI WORK RUNS "KIND ..." "LABEL 0" "LABEL 1"
# paired_film FILE writes the usual film: 60 s of 1280x720 H.264 with a tone.
paired_film() {
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=60" \
    -f lavfi -i "sine=duration=60" -c:v libx264 -preset veryfast -c:a aac -shortest "$1"
}
paired_cli_runs() {
  local cli=$1 work=$2 runs=$3 kinds=$4 label0=$5 label1=$6 i kind variant start a b
  local -A times
  now() { date +%s.%N; }
  for ((i = 0; i < runs; i++)); do
    for kind in $kinds; do
      for variant in 0 1; do
        rm -rf "$work/out"
        start=$(now)
        "$cli" --silent=2 "--profile=$work/$kind-$variant.ini" "--outdir=$work/out" "$work/film.mkv"
        times[$kind-$variant]+="$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }') "
      done
    done
  done
  median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  for kind in $kinds; do
    a=$(median "${times[$kind-0]}")
    b=$(median "${times[$kind-1]}")
    printf '%-7s %s %7.2f s   %s %7.2f s   ratio %.3f\n' "$kind" "$label0" "$a" "$label1" "$b" \
      "$(awk -v a="$a" -v b="$b" 'BEGIN { print b / a }')"
  done
}
