#!/bin/sh
# The program finds its pictures in gfx/ under its working directory.
cd /usr/share/games/kestovaria || exit 1
exec /usr/lib/games/kestovaria/kestovaria
