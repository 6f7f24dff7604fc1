#!/usr/bin/env bash
# Checks that every C++ source and header of the tree is laid out as the
# project's .clang-format says, and names each file that is not.  Fix them
# with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh clang-format
status=0
while IFS= read -r file; do
  if ! clang-format --style=file "$file" | cmp -s - "$file"; then
    echo "check-format: $file differs from .clang-format" >&2
    status=1
  fi
done < <(git ls-files '*.cpp' '*.h')
if [ $status -eq 0 ]; then echo "check-format: every source keeps to .clang-format"; fi
exit $status
