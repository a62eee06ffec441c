#!/bin/sh
# Runs a test on an X server that xvfb-run started with one wide screen:
# the screen cut into four monitors side by side as xrandr sees them, the
# console's display first, three projection displays after it.
set -e
w=1280
h=720
mm_w=338
mm_h=190
xrandr --setmonitor '*A' $w/${mm_w}x$h/${mm_h}+0+0 screen
xrandr --setmonitor B $w/${mm_w}x$h/${mm_h}+$w+0 none
xrandr --setmonitor C $w/${mm_w}x$h/${mm_h}+$((2 * w))+0 none
xrandr --setmonitor D $w/${mm_w}x$h/${mm_h}+$((3 * w))+0 none
exec "$@"
