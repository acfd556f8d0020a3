#!/usr/bin/env bash
# Configures and builds as the build type VELTRANE_BUILD_TYPE names (default Check, the type the
# tests use, so that starting the program and running the tests share one build) into the folder
# scripts/build_dir.sh names; ccache as the launcher whenever it is installed (it honours
# CCACHE_DISABLE itself, so a run with another setting keeps the folder's configuration); with
# VELTRANE_JOBS jobs (default: one per CPU); only the targets VELTRANE_TARGETS names (separated by
# blanks) when it names any.
set -euo pipefail
cd "$(dirname "$0")/.."
type=${VELTRANE_BUILD_TYPE:-Check}
build=$(bash scripts/build_dir.sh)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@" >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j"${VELTRANE_JOBS:-$(nproc)}" ${VELTRANE_TARGETS:+--target $VELTRANE_TARGETS}
