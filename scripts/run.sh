#!/usr/bin/env bash
# Sets up the machine, builds Quenderlock and runs its main job: for now the cipher benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
"$root/build/bin/cipher_bench"
