#!/usr/bin/env bash
# Fails, naming the files, when clang-format would change any C or C++
# source of the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
