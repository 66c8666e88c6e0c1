#!/bin/sh
# Compiler launcher of the targets with a precompiled header:
#   KmPchLauncher.sh <source dir> <binary dir> <ccache> <compiler> <arguments...>
# A precompiled header records the absolute paths of the clone that made it, so its bytes differ from
# clone to clone, and ccache, which hashes them, would miss every object compiled with it in a new clone.
# Beside each header this writes <header>.pch.sum, a checksum of what made it (its arguments and the
# contents of every file it read, with the clone's folders taken out of the names), which ccache hashes
# instead (pch_external_checksum). The header itself is always compiled: from the cache it would name
# another clone's files.
set -eu
src=$1 bin=$2
shift 2
export CCACHE_PCH_EXTSUM=true
case ",${CCACHE_SLOPPINESS:-}," in
  *,pch_defines,*) ;;
  *) export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros" ;;
esac
output= depfile= creates= previous=
for arg in "$@"; do
  case $previous in
    -o) output=$arg ;;
    -MF) depfile=$arg ;;
  esac
  [ "$arg" = -emit-pch ] && creates=1
  previous=$arg
done
if [ -z "$creates" ] || [ -z "$output" ] || [ -z "$depfile" ]; then
  exec "$@"
fi
rm -f "$output.sum"
shift
"$@"
# The dependency file names the header's inputs after the target, several a line, lines ending in a
# backslash; no path of the build holds a space.
{
  printf '%s\n' "$@"
  sed -e 's/\\$//' -e 's/^[^:]*: //' "$depfile" | tr ' ' '\n' | grep -v '^$' | sort -u | xargs sha256sum
} | sed -e "s|$bin|<bin>|g" -e "s|$src|<src>|g" | sha256sum >"$output.sum.new"
mv "$output.sum.new" "$output.sum"
