#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format (the repository's
# .clang-format) makes of it. Installs clang-format when it is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-packages.sh" clang-format
cd "$ROOT"
git ls-files -z '*.cpp' '*.h' '*.inl' | xargs -0 clang-format --dry-run --Werror
echo "[format] $(git ls-files '*.cpp' '*.h' '*.inl' | wc -l) files are formatted"
