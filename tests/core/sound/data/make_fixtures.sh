#!/usr/bin/env bash
# Remakes the Ogg Vorbis test sounds and their reference decodings. The
# .raw files are what `oggdec -b 16 -e 0 -s 1` gives for each .ogg; the
# tests compare the engine's decoder against them byte for byte.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp" <<'PY'
import math, random, struct, sys, wave
random.seed(7)
def write(name, rate, channels, seconds, sample):
    with wave.open(f"{sys.argv[1]}/{name}.wav", "wb") as out:
        out.setnchannels(channels); out.setsampwidth(2); out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<" + "h" * channels, *[sample(i, c) for c in range(channels)])
                                 for i in range(int(rate * seconds))))
write("tone_stereo", 44100, 2, 0.25,
      lambda i, c: int(12000 * math.sin(2 * math.pi * (440 if c == 0 else 660) * i / 44100)) + random.randint(-500, 500))
write("chirp_mono", 22050, 1, 0.4,
      lambda i, c: int(9000 * math.sin(2 * math.pi * (200 + 2000 * i / 22050) * i / 22050)))
PY
oggenc -Q -q 2 -o tone_stereo.ogg "$tmp/tone_stereo.wav"
oggenc -Q -q 0 -o chirp_mono.ogg "$tmp/chirp_mono.wav"
for f in tone_stereo chirp_mono; do
  oggdec -Q -b 16 -e 0 -s 1 -R -o "$f.raw" "$f.ogg"
done
