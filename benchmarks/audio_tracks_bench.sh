#!/usr/bin/env bash
# What keeping every audio track costs against one: a 60 s 1280x720 film with an
# AAC stereo, an AC-3 5.1 and an Opus track, remuxed (video and audio copied where
# MP4 can, the Opus track converted) and encoded (H.264, every track to AAC) by
# corvane-cli with one track and with all of them, each pair run in turn so that
# the machine's drift hits both alike. Prints the medians of wall time and the
# ratios all/one.
# Usage: benchmarks/audio_tracks_bench.sh [RUNS]   (after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/corvane-cli"
runs=${1:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=60" \
  -f lavfi -i "sine=duration=60" -f lavfi -i "sine=f=300:duration=60" \
  -filter_complex "[1]pan=stereo|c0=c0|c1=c0[st];[2]pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0[sur];[1]pan=stereo|c0=c0|c1=c0[op]" \
  -map 0 -map "[st]" -map "[sur]" -map "[op]" -c:v libx264 -preset veryfast \
  -c:a:0 aac -c:a:1 ac3 -c:a:2 libopus -shortest "$work/film.mkv"
for tracks in 0 1; do
  printf '[MAIN]\nType=user\n[VIDEO]\nVideoCodec=0\nVideoCopyWhenPossible=1\n[AUDIO]\nAudioCodec=1\nAudioCopyWhenPossible=1\nAudioTracks=%s\n' \
    "$tracks" >"$work/remux-$tracks.ini"
  printf '[MAIN]\nType=user\n[VIDEO]\nVideoCodec=0\nVideoPreset=0\n[AUDIO]\nAudioCodec=1\nAudioTracks=%s\n' \
    "$tracks" >"$work/encode-$tracks.ini"
done
source benchmarks/paired_runs.sh
paired_cli_runs "$cli" "$work" "$runs" "remux encode" "one track" "all three"
