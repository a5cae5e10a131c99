#!/usr/bin/env bash
# Checks that ffmpeg reads every sprite animation of the free set with the
# same frames as the project's own FLC reader (the suite's sanitised build
# checks every 37th). Builds the Release test build (build/release-tests, the
# build whose tests check every case) and runs the sprite generator's ffmpeg
# test there; takes a few minutes.
#   bash tools/freeset/ffmpeg-every-sprite.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bash "$here/scripts/deps.sh" --tests
build="$here/build/release-tests"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBK_TESTS=ON >/dev/null
ninja -C "$build" generator_test >/dev/null
"$build/generator_test" --gtest_filter='SpriteGenerator.FfmpegReadsTheSameFrames'
