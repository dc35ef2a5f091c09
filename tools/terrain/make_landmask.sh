#!/bin/sh
# Writes the land mask of the playing area from GMT's GSHHG shorelines (high resolution,
# offline): a binary PGM of 0 (sea) and 1 (land) cells, rows from north to south, with the
# area in a comment line: "# landmask west east south north cells_per_degree".
# Cells are centred on their degree fractions (pixel registration). Lakes count as land.
# usage: make_landmask.sh output.pgm west east south north cells_per_degree
set -eu
west=$2 east=$3 south=$4 north=$5 cells=$6
mkdir -p "$(dirname "$1")"
out=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
inc=$(awk -v c="$cells" 'BEGIN { printf "%.6f", 3600 / c }')
# -A0/0/1: every polygon, but only the shore of the sea (level 1): lakes stay land.
gmt grdlandmask -R"$west/$east/$south/$north" -I"${inc}s" -r -Dh -A0/0/1 -N0/1 -Gmask.nc --GMT_HISTORY=false
width=$(( (east - west) * cells ))
height=$(( (north - south) * cells ))
{
	printf 'P5\n# landmask %s %s %s %s %s\n%s %s\n1\n' "$west" "$east" "$south" "$north" "$cells" "$width" "$height"
	gmt grd2xyz mask.nc -ZTLc --GMT_HISTORY=false
} > mask.pgm
size=$(wc -c < mask.pgm)
header=$(printf 'P5\n# landmask %s %s %s %s %s\n%s %s\n1\n' "$west" "$east" "$south" "$north" "$cells" "$width" "$height" | wc -c)
if [ "$size" -ne $(( header + width * height )) ]; then
	echo "make_landmask.sh: GMT gave $(( size - header )) cells, expected $(( width * height ))" >&2
	exit 1
fi
mv mask.pgm "$out"
