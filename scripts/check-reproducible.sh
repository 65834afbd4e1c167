#!/usr/bin/env bash
# Builds the .deb twice with scripts/package.sh, from two clones of this checkout's
# commit at different paths and under different umasks, and fails unless the two
# packages are the same bytes, listing what differs.
#   scripts/check-reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --play dpkg-dev
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
package() { # CLONE UMASK
  (
    umask "$2"
    git clone -q --no-hardlinks . "$1"
    "$1"/scripts/package.sh "$1/build/package" >/dev/null
  )
}
package "$work/one/intro" 022
package "$work/the/second/place" 077
first=$(echo "$work"/one/intro/build/package/*.deb)
second=$(echo "$work"/the/second/place/build/package/*.deb)
if cmp -s "$first" "$second"; then
  echo "reproducible: $(basename "$first") $(sha256sum <"$first" | cut -c1-16)" >&2
  exit 0
fi
echo "not reproducible: the two builds of $(basename "$first") differ:" >&2
for deb in "$first" "$second"; do
  mkdir -p "$deb.x"
  (cd "$deb.x" && ar x "$deb" && ar tv "$deb" && tar tvf data.tar.* && tar tvf control.tar.*)
done >/dev/null
diff -r "$first.x" "$second.x" >&2 || true
diff <(ar tv "$first"; tar tvJf "$first.x/data.tar.xz") \
  <(ar tv "$second"; tar tvJf "$second.x/data.tar.xz") >&2 || true
exit 1
