#!/usr/bin/env bash
# Builds the door and starts a local game on the demo course in demo/, a game directory of its
# own: node 1's configuration, a drop file for a caller at the console, the demo course.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
mkdir -p demo
cp courses/*.00? demo/              # the holes, as bundled
cp -n courses/*.dat demo/           # the record files only once: the demo's games stay
cd demo
[ -f tevoran1.cfg ] || printf 'COM1\r\nNO\r\n1 DORINFO1.DEF\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\nThe Demo Board\r\n' > tevoran1.cfg
printf 'THE DEMO BOARD\r\nSYSOP\r\nSYSOP\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\nDemo\r\nPlayer\r\nHERE\r\n1\r\n100\r\n60\r\n' > DORINFO1.DEF
exec ../build/tevoran 1
