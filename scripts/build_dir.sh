#!/usr/bin/env bash
# Prints the build folder scripts/build.sh uses: VELTRANE_BUILD_DIR, else build/ for the Check type
# (the default, the one the tests use) and build-<type> for another, so that a folder never switches
# type (which would compile everything again).
type=${VELTRANE_BUILD_TYPE:-Check}
if [ -n "${VELTRANE_BUILD_DIR:-}" ]; then
  echo "$VELTRANE_BUILD_DIR"
elif [ "$type" = Check ]; then
  echo build
else
  echo "build-$(echo "$type" | tr '[:upper:]' '[:lower:]')"
fi
