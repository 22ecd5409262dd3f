#!/usr/bin/env bash
# Many nodes at once on one game directory (default 50), each caller on a telnet socket: every
# game recorded, no process hung, CPU per node idle and playing. Extra arguments go to the
# script (--nodes N, --bar-delay MS, --idle SECONDS, --keep).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
exec python3 tests/load/many_nodes.py build/tevoran "$@"
