#!/usr/bin/env bash
# docs/dialogs.md against the programs: each block that follows a line
#   <!-- PROGRAM ARGS... -->
# must be exactly what PROGRAM (formrun or pickdemo, from the build) prints for ARGS. With
# QX_UPDATE_DOCS=1 the blocks are rewritten from the programs instead; review the change.
#
# Usage: dialogs_doc.sh BIN-DIR DOC
set -uo pipefail

bin=$1
doc=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
blocks=0
out="$tmp/doc"
: >"$out"
in_block=0
command=""
while IFS= read -r line || [[ -n $line ]]; do
  if (( in_block )); then
    if [[ $line == '```' ]]; then
      in_block=0
      read -ra words <<<"$command"
      if ! "$bin/${words[0]}" "${words[@]:1}" >"$tmp/actual" 2>"$tmp/err"; then
        echo "FAIL: ${words[*]} failed: $(cat "$tmp/err")"
        failures=$((failures + 1))
      elif ! diff -u --label "$doc: $command" --label "what it prints" "$tmp/expected" "$tmp/actual"; then
        failures=$((failures + 1))
      fi
      cat "$tmp/actual" >>"$out"
      echo '```' >>"$out"
    else
      echo "$line" >>"$tmp/expected"
    fi
    continue
  fi
  echo "$line" >>"$out"
  if [[ $line =~ ^'<!-- '((formrun|pickdemo)' '.*)' -->'$ ]]; then
    command=${BASH_REMATCH[1]}
  elif [[ -n $command && $line == '```text' ]]; then
    in_block=1
    blocks=$((blocks + 1))
    : >"$tmp/expected"
  else
    command=""
  fi
done <"$doc"

(( blocks > 0 )) || { echo "FAIL: no <!-- formrun|pickdemo ... --> block in $doc"; exit 1; }
if [[ ${QX_UPDATE_DOCS:-} == 1 ]]; then
  cp "$out" "$doc"
  echo "dialogs_doc: rewrote $blocks blocks of $doc"
  exit 0
fi
(( failures == 0 )) || { echo "$failures of $blocks blocks differ; QX_UPDATE_DOCS=1 rewrites them"; exit 1; }
echo "dialogs_doc: $blocks blocks match"
