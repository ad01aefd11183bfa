#!/usr/bin/env bash
# Regenerates the selftest baselines.
#
#   approve.sh [build-dir [test-function...]]
#
# build-dir defaults to the repository's build/; test functions of the runner
# (verdicts, fatal, ...) limit the run to those scenarios.
#
# Runs the selftest runner, which writes <baseline>.unapproved for every
# baseline that is missing or differs, then moves each .unapproved file over
# its baseline (an empty standard-error baseline is removed instead: no file
# means "standard error stays empty"). Read every changed baseline line by
# line before committing it: a baseline copied from the program's own output
# proves nothing until someone checked it.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
build="${1:-$root/build}"
[ $# -gt 0 ] && shift
runner="$build/bin/tst_selftests"

if [ ! -x "$runner" ]; then
    echo "approve.sh: $runner not found; build first (make build)" >&2
    exit 1
fi

"$runner" "$@" >/dev/null || true

count=0
while IFS= read -r -d '' file; do
    baseline="${file%.unapproved}"
    if [ ! -s "$file" ] && [[ "$baseline" == *.stderr ]]; then
        rm -f "$file" "$baseline"
        echo "removed  ${baseline#"$here"/}"
    else
        mv "$file" "$baseline"
        echo "approved ${baseline#"$here"/}"
    fi
    count=$((count + 1))
done < <(find "$here" -name '*.unapproved' -print0 | sort -z)

echo "$count baseline(s) updated; review them with git diff before committing."
