#!/bin/sh
# Renders the bundle's pictures from the SVG sources beside this script into resources/.
# A developer tool (rsvg-convert, Debian package librsvg2-bin): the build ships the
# committed PNGs and does not run it.
set -eu
src=$(cd "$(dirname "$0")" && pwd)
out=$(dirname "$src")
states=$(mktemp -d)
trap 'rm -rf "$states"' EXIT

# render SOURCE NAME [CSS]: SOURCE.svg becomes NAME.png, with CSS applied for a state picture.
render() {
  printf '%s\n' "${3:-}" >"$states/$2.css"
  rsvg-convert --stylesheet "$states/$2.css" -o "$out/$2.png" "$src/$1.svg"
}

render Toolbar1 Toolbar1
render trafficlights trafficlightsminimize1x
render trafficlights trafficlightsminimizehover1x '#orange-light .glyph { display: inline }'
render trafficlights trafficlightsCloseHover '#red-light .glyph { display: inline }'
render trafficlights trafficlightsCloseClicked \
  '#red-light .glyph { display: inline } #red-light .face { fill: url(#redPressed); stroke: #7E1F19 }'
render NSInfo_1x NSInfo_1x
render WindowBoxes WindowBoxes
render WindowBoxes WindowBoxesRed \
  '.box { fill: #E5483E; stroke: #B52F27 } .cross { stroke: #FFFFFF }'
render enter enter
render ClearX ClearX
render BackSpace BackSpace
render Icon300 Icon300
render tovalith tovalith
