#!/usr/bin/env bash
# Builds the catalogue reader's libFuzzer target with clang in a build folder of its own and runs
# it for a short, bounded time from the committed seed corpus. Exits non-zero when the fuzzer
# finds a crash, a leak or undefined behaviour.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"

build="$root/build-fuzz"
mkdir -p "$build/corpus"
clang++ -std=c++20 -g -O1 -Wall -Wextra \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -fsanitize-ignorelist="$root/fuzz/sanitizer_ignorelist.txt" \
    -I "$root/src" \
    "$root/fuzz/catalogue_fuzz.cpp" \
    "$root/src/core/kvl_lists/catalogue_reader.cpp" \
    "$root/src/core/kvl_lists/enums.cpp" \
    -lfmt -o "$build/catalogue_fuzz"

# New inputs go to the build folder; the committed seeds stay as they are.
"$build/catalogue_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$build/" "$build/corpus" "$root/fuzz/catalogue_corpus"
