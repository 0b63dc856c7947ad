#!/usr/bin/env bash
# The layer check on a small tree: an include that points down passes, one against the order of the
# features (yearend below reports below records below esubmission and eiras) fails and names the file; a
# system header is taken in the platform layer and refused anywhere else.
set -euo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
plant() { mkdir -p "$tmp/core/$(dirname "$1")"; printf '#include "%s"\n' "$2" >"$tmp/core/$1"; }
plant_system() { mkdir -p "$tmp/$(dirname "$1")"; printf '#include <%s>\n' "$2" >"$tmp/$1"; }
plant reports/Form.cpp yearend/ir8a/Ir8aItems.h
plant esubmission/File.cpp reports/Report.h
plant eiras/Mail.cpp esubmission/GenerationRun.h
plant_system core/common/platform/Files.cpp unistd.h
plant_system core/reports/FreeTypeCache.cpp dlfcn.h
cmake -DSOURCE_DIR="$tmp" -P "$check" || { echo "FAILED: includes that point down were refused"; exit 1; }
for planted in core/records/Reader.cpp cli/Prompt.cpp; do
  plant_system "$planted" unistd.h
  if out=$(cmake -DSOURCE_DIR="$tmp" -P "$check" 2>&1); then
    echo "FAILED: <unistd.h> in $planted passed"; exit 1
  fi
  [[ $out == *"$planted"* ]] || { echo "FAILED: the message does not name $planted: $out"; exit 1; }
  rm "$tmp/$planted"
done
plant yearend/Listing.h reports/Report.h
if out=$(cmake -DSOURCE_DIR="$tmp" -P "$check" 2>&1); then
  echo "FAILED: yearend including reports passed"; exit 1
fi
[[ $out == *"core/yearend/Listing.h"* ]] || { echo "FAILED: the message does not name the file: $out"; exit 1; }
echo "passed"
