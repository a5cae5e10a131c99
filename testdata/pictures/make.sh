#!/usr/bin/env bash
# Makes the picture test vectors with ImageMagick (convert) and, for each, the
# pixels ImageMagick itself reads from it (NAME.rgba, 8-bit RGBA rows). The
# list cases.txt names every file with its expected size, or with the error
# text our readers give for a layout they refuse.
# Run from anywhere: bash testdata/pictures/make.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
rm -f ./*.pcx ./*.bmp ./*.tga ./*.png ./*.rgba cases.txt
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A 13x7 source (odd width, so rows need padding) with distinct colours and
# a varying alpha, written as PPM and PAM.
python3 - "$tmp" <<'PY'
import sys
w, h = 13, 7
rgb, rgba = bytearray(), bytearray()
for y in range(h):
    for x in range(w):
        r, g, b = (x * 19) % 256, (y * 37) % 256, (x * y * 11 + 5) % 256
        rgb += bytes([r, g, b])
        rgba += bytes([r, g, b, (x * 20 + y * 3) % 256])
d = sys.argv[1]
open(d + '/src.ppm', 'wb').write(b'P6\n%d %d\n255\n' % (w, h) + rgb)
open(d + '/src.pam', 'wb').write(
    b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' % (w, h) + rgba)
PY
ppm=$tmp/src.ppm
pam=$tmp/src.pam

# Writes NAME with convert; a last argument ending in ":" (PNG8:, BMP3:)
# is the output format and goes in front of the name.
write() {
  local name=$1; shift
  local out=$name
  case ${!#} in *:) out=${!#}$name; set -- "${@:1:$#-1}" ;; esac
  convert "$@" "$out"
}
ok() {  # ok NAME convert-arguments...: a file our readers must take
  local name=$1
  write "$@"
  # -auto-orient: ImageMagick keeps a bottom-up Targa's rows as stored and
  # only records the orientation; applying it gives the picture as seen.
  convert "$name" -auto-orient -depth 8 "rgba:$name.rgba"
  echo "$name ok $(identify -format '%w %h' "$name")" >>cases.txt
}
refused() {  # refused NAME "error text" convert-arguments...
  local name=$1 text=$2; shift 2
  write "$name" "$@"
  echo "$name error $text" >>cases.txt
}

ok pal.pcx "$ppm" -type Palette
ok rgb.pcx "$ppm" -type TrueColor
ok grey.pcx "$ppm" -colorspace Gray
refused alpha.pcx "unsupported PCX layout" "$pam"

ok rgb.bmp "$ppm" -type TrueColor BMP3:
ok pal.bmp "$ppm" -type Palette -compress None BMP3:
refused rle8.bmp "unsupported BMP" "$ppm" -type Palette -compress RLE BMP3:
refused alpha.bmp "unsupported BMP" "$pam" BMP:
refused mono.bmp "unsupported BMP" "$ppm" -monochrome BMP3:

ok rgb.tga "$ppm" -compress None
ok rgba.tga "$pam" -compress None
ok rgba-rle.tga "$pam" -compress RLE
ok rgb-rle.tga "$ppm" -compress RLE
ok rgba-top.tga "$pam" -orient TopLeft -compress None
ok rgb-rle-top.tga "$ppm" -orient TopLeft -compress RLE
refused pal.tga "unsupported TGA" "$ppm" -type Palette
refused grey.tga "unsupported TGA" "$ppm" -colorspace Gray

ok rgb.png "$ppm" PNG24:
ok rgba.png "$pam" PNG32:
ok pal.png "$ppm" PNG8:
ok pal-alpha.png "$pam" -channel A -threshold 50% +channel PNG8:
ok grey.png "$ppm" -colorspace Gray -depth 8 PNG:
ok grey-alpha.png "$pam" -colorspace Gray -depth 8 -define png:color-type=4 PNG:
refused deep.png "unsupported PNG (8 bits per channel, not interlaced)" "$pam" -depth 16 PNG64:
refused laced.png "unsupported PNG (8 bits per channel, not interlaced)" "$pam" -interlace PNG PNG32:
