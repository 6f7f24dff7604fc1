#!/usr/bin/env bash
# The demo: until the host stand-in exists, builds the kit and runs its
# tests, which load a small plug-in through its exports as a SAORI host does.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh cmake make g++ libgtest-dev bison
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target kit_tests
./build/default/bin/kit_tests --gtest_filter='PluginFrame*'
