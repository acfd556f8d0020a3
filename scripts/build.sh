#!/usr/bin/env bash
# Configures and builds into build/, or the folder VELTRANE_BUILD_DIR names, as the build type
# VELTRANE_BUILD_TYPE names (default RelWithDebInfo; ccache when present and not disabled with
# CCACHE_DISABLE), with VELTRANE_JOBS jobs (default: one per CPU); only the targets VELTRANE_TARGETS
# names (separated by blanks) when it names any.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELTRANE_BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ] && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VELTRANE_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" "$@" >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j"${VELTRANE_JOBS:-$(nproc)}" ${VELTRANE_TARGETS:+--target $VELTRANE_TARGETS}
