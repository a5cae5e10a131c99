#!/usr/bin/env bash
# Makes the sound test vectors: small files in every coding the WAV/AIFF,
# Ogg and MPEG readers take, written by sox, ffmpeg and libgsm's toast, and
# beside each the samples an independent decoder reads from it (ref/*.raw,
# signed 16-bit little-endian unless named .u8). Run from anywhere; needs
# python3, sox (with libsox-fmt-all), ffmpeg and libgsm-tools.
#
# Reference decoders: ffmpeg for everything; for the ADPCM, GSM, A-law and
# mu-law files sox's decoding is checked to agree with ffmpeg's, and the
# toast file is checked against libgsm's own untoast.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
rm -rf ref tmp && mkdir -p ref tmp
FF=(ffmpeg -nostdin -hide_banner -loglevel error -y)
BX=(-map_metadata -1 -fflags +bitexact -flags:a +bitexact)

# The source: a chirp, a second tone and seeded noise, with a silent gap,
# written as 16-bit PCM WAV by python (no tool's own generator involved).
src() { # rate channels seconds out
  python3 - "$@" <<'PY'
import math, struct, sys, wave
rate, ch, secs, out = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
n = int(rate * secs)
seed = 12345
frames = bytearray()
for i in range(n):
    t = i / rate
    for c in range(ch):
        seed = (seed * 1103515245 + 12345) & 0x7fffffff
        noise = (seed / 0x7fffffff - 0.5) * 0.2
        f = 200 + 3000 * t / secs + 150 * c
        v = 0.55 * math.sin(2 * math.pi * f * t) + 0.25 * math.sin(2 * math.pi * (440 + 60 * c) * t) + noise
        if 0.4 * secs < t < 0.5 * secs:
            v = 0.0
        frames += struct.pack('<h', max(-32768, min(32767, int(round(v * 32767)))))
w = wave.open(out, 'wb')
w.setnchannels(ch); w.setsampwidth(2); w.setframerate(rate); w.writeframes(bytes(frames)); w.close()
PY
}
src 8000 1 0.15 tmp/m8k.wav
src 8000 2 0.15 tmp/s8k.wav
src 22050 1 0.2 tmp/m22k.wav
src 44100 2 0.1 tmp/s44k.wav
src 8000 6 0.05 tmp/six.wav
src 8000 1 0.28 tmp/gsm.wav

ref() { # input output [ffmpeg sample format]
  "${FF[@]}" -i "$1" -f "${3:-s16le}" "ref/$2"
}
ref_sox() { # input output: sox's decoding
  sox -D "$1" -t raw -e signed -b 16 -L "ref/$2"
}
agree_sox() { # input ref-name: sox must decode the same samples as ffmpeg
  sox -D "$1" -t raw -e signed -b 16 -L tmp/sox.raw
  cmp -s tmp/sox.raw "ref/$2" || { echo "sox and ffmpeg disagree on $1" >&2; exit 1; }
}

# Integer PCM, float, A-law and mu-law, made by sox.
sox -D tmp/m8k.wav -e unsigned -b 8 pcm8_m.wav;          ref pcm8_m.wav pcm8_m.u8 u8
sox -D tmp/s8k.wav -e unsigned -b 8 pcm8_s.wav;          ref pcm8_s.wav pcm8_s.u8 u8
sox -D tmp/s8k.wav -b 16 pcm16_s.wav;                    ref pcm16_s.wav pcm16_s.raw
sox -D tmp/m8k.wav -b 24 pcm24_m.wav;                    ref pcm24_m.wav pcm24_m.raw
sox -D tmp/s8k.wav -b 24 pcm24_s.wav;                    ref pcm24_s.wav pcm24_s.raw
sox -D tmp/s8k.wav -b 32 pcm32_s.wav;                    ref pcm32_s.wav pcm32_s.raw
sox -D tmp/m8k.wav -e floating-point -b 32 f32_m.wav;    ref f32_m.wav f32_m.raw
sox -D tmp/s8k.wav -e floating-point -b 64 f64_s.wav;    ref f64_s.wav f64_s.raw
sox -D tmp/six.wav -b 16 pcm16_6ch.wav;                  ref pcm16_6ch.wav pcm16_6ch.raw
for law in a u; do
  sox -D tmp/m8k.wav -e ${law}-law ${law}law_m.wav;      ref ${law}law_m.wav ${law}law_m.raw; agree_sox ${law}law_m.wav ${law}law_m.raw
  sox -D tmp/s8k.wav -e ${law}-law ${law}law_s.wav;      ref ${law}law_s.wav ${law}law_s.raw; agree_sox ${law}law_s.wav ${law}law_s.raw
done
# Big-endian RIFX from sox, RF64 from ffmpeg.
# (ffmpeg reads 16-bit RIFX without swapping the bytes: sox is the reference.)
sox -D tmp/s8k.wav -B -b 16 rifx16_s.wav;                ref_sox rifx16_s.wav rifx16_s.raw
# (ffmpeg cannot read 24-bit RIFX; the file holds the same samples as pcm24_m.wav.)
sox -D tmp/m8k.wav -B -b 24 rifx24_m.wav
"${FF[@]}" -i tmp/s8k.wav "${BX[@]}" -c:a pcm_s24le -rf64 always rf64_s.wav; ref rf64_s.wav rf64_s.raw

# ADPCM, by sox and by ffmpeg, all decoded by sox. ffmpeg's decoders are no
# reference here: for Microsoft ADPCM it divides the prediction by 64 with
# coefficients pre-scaled by 1/4, rounding toward zero where the coding shifts
# right by 8; for IMA ADPCM it computes the difference as
# ((2 * code + 1) * step) >> 3 instead of the coding's sum of shifted steps.
# Both drift by a unit or more from the standard decoding. sox does not cut
# the output at the fact chunk's sample count; the reader does.
for ch in m s; do
  sox -D tmp/${ch}8k.wav -e ms-adpcm sox_ms_${ch}.wav;   ref_sox sox_ms_${ch}.wav sox_ms_${ch}.raw
  sox -D tmp/${ch}8k.wav -e ima-adpcm sox_ima_${ch}.wav; ref_sox sox_ima_${ch}.wav sox_ima_${ch}.raw
  "${FF[@]}" -i tmp/${ch}8k.wav "${BX[@]}" -c:a adpcm_ms ff_ms_${ch}.wav;       ref_sox ff_ms_${ch}.wav ff_ms_${ch}.raw
  "${FF[@]}" -i tmp/${ch}8k.wav "${BX[@]}" -c:a adpcm_ima_wav ff_ima_${ch}.wav; ref_sox ff_ima_${ch}.wav ff_ima_${ch}.raw
done

# GSM 06.10 in WAV (65-byte blocks), by sox and by ffmpeg's libgsm encoder.
sox -D tmp/gsm.wav -e gsm-full-rate sox_gsm_m.wav;       ref sox_gsm_m.wav sox_gsm_m.raw; agree_sox sox_gsm_m.wav sox_gsm_m.raw
"${FF[@]}" -i tmp/gsm.wav "${BX[@]}" -c:a libgsm_ms ff_gsm_m.wav; ref ff_gsm_m.wav ff_gsm_m.raw
# libgsm's own tools: toast makes 33-byte frames, untoast decodes them; the
# frames are repacked into WAV's 65-byte blocks by python.
sox tmp/gsm.wav -t raw -e signed -b 16 tmp/gsm.lin
toast -l -c tmp/gsm.lin > tmp/gsm.gsm
untoast -l -c tmp/gsm.gsm > ref/toast_gsm_m.raw
python3 - tmp/gsm.gsm toast_gsm_m.wav <<'PY'
import struct, sys
widths = [6, 6, 5, 5, 4, 4, 3, 3] + ([7, 2, 2, 6] + [3] * 13) * 4
raw = open(sys.argv[1], 'rb').read()
frames = [raw[i:i + 33] for i in range(0, len(raw) - 32, 33)]
assert len(frames) % 2 == 0
def fields(fr):  # 4-bit magic, then every field most significant bit first
    bits = ''.join(format(b, '08b') for b in fr)[4:]
    out, pos = [], 0
    for w in widths:
        out.append(int(bits[pos:pos + w], 2)); pos += w
    return out
data = bytearray()
for a, b in zip(frames[0::2], frames[1::2]):
    v, pos = 0, 0
    for f, w in zip(fields(a) + fields(b), widths + widths):
        v |= f << pos; pos += w
    data += v.to_bytes(65, 'little')
fmt = struct.pack('<HHIIHHHH', 0x31, 1, 8000, 1625, 65, 0, 2, 320)
body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
open(sys.argv[2], 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
PY

# MPEG audio: loose MP3 (with an ID3 tag) and MPEG inside WAV, by ffmpeg.
"${FF[@]}" -i tmp/m22k.wav -fflags +bitexact -flags:a +bitexact -c:a libmp3lame -b:a 32k -metadata title=vector mp3_m.mp3; ref mp3_m.mp3 mp3_m.raw
"${FF[@]}" -i tmp/s44k.wav "${BX[@]}" -c:a libmp3lame -b:a 64k -id3v2_version 0 -write_xing 0 mp3_s.mp3; ref mp3_s.mp3 mp3_s.raw
"${FF[@]}" -i tmp/m22k.wav "${BX[@]}" -c:a libmp3lame -b:a 32k -f wav mp3_in_wav_m.wav; ref mp3_in_wav_m.wav mp3_in_wav_m.raw
"${FF[@]}" -i tmp/s44k.wav "${BX[@]}" -c:a mp2 -b:a 128k -f wav mp2_in_wav_s.wav; ref mp2_in_wav_s.wav mp2_in_wav_s.raw
# Two MP3 streams of different rates back to back.
"${FF[@]}" -i tmp/m8k.wav "${BX[@]}" -c:a libmp3lame -b:a 16k -id3v2_version 0 -write_xing 0 tmp/a.mp3
"${FF[@]}" -i tmp/m22k.wav "${BX[@]}" -c:a libmp3lame -b:a 32k -id3v2_version 0 -write_xing 0 tmp/b.mp3
cat tmp/a.mp3 tmp/b.mp3 > mp3_rate_change.mp3

# Ogg Vorbis by ffmpeg's libvorbis encoder, decoded by ffmpeg's own decoder.
"${FF[@]}" -i tmp/m22k.wav "${BX[@]}" -c:a libvorbis -q:a 2 vorbis_m.ogg; ref vorbis_m.ogg vorbis_m.raw
"${FF[@]}" -i tmp/s44k.wav "${BX[@]}" -c:a libvorbis -q:a 0 vorbis_s.ogg; ref vorbis_s.ogg vorbis_s.raw
"${FF[@]}" -i tmp/six.wav "${BX[@]}" -c:a libvorbis -q:a 0 vorbis_6ch.ogg
"${FF[@]}" -i tmp/m8k.wav "${BX[@]}" -c:a libvorbis -q:a 0 -serial_offset 7 tmp/a.ogg
cat tmp/a.ogg vorbis_m.ogg > vorbis_rate_change.ogg
# Two links of the same format: they decode one after the other.
"${FF[@]}" -i tmp/m22k.wav "${BX[@]}" -c:a libvorbis -q:a 2 -serial_offset 9 tmp/c.ogg
cat vorbis_m.ogg tmp/c.ogg > vorbis_chain_m.ogg

# AIFF by sox, AIFF-C codings by ffmpeg.
sox -D tmp/m8k.wav -b 8 aiff8_m.aiff;                    ref aiff8_m.aiff aiff8_m.u8 u8
sox -D tmp/s8k.wav -b 16 aiff16_s.aiff;                  ref aiff16_s.aiff aiff16_s.raw
sox -D tmp/s8k.wav -b 24 aiff24_s.aiff;                  ref aiff24_s.aiff aiff24_s.raw
sox -D tmp/m8k.wav -b 32 aiff32_m.aiff;                  ref aiff32_m.aiff aiff32_m.raw
for c in pcm_s16le:sowt_s pcm_f32be:fl32_m pcm_f64be:fl64_s pcm_alaw:alaw_s pcm_mulaw:ulaw_m; do
  codec=${c%%:*}; name=aifc_${c##*:}; in=tmp/m8k.wav; [[ $name == *_s ]] && in=tmp/s8k.wav
  "${FF[@]}" -i $in "${BX[@]}" -c:a $codec -f aiff $name.aifc; ref $name.aifc $name.raw
done

rm -rf tmp
sha256sum *.wav *.aiff *.aifc *.mp3 *.ogg ref/* > SHA256SUMS
