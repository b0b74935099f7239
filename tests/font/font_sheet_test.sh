#!/bin/sh
# font_sheet PROGRAM: the sheet is written through a symlink, which stays, into a file with
# other hard links, which keep it, and a folder in the way is refused with nothing left behind.
set -eu
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

ln -s real.png "$dir/link.png"
"$program" "$dir/link.png"
test -L "$dir/link.png"
test "$(head -c 4 "$dir/real.png" | tail -c 3)" = PNG

echo old > "$dir/one.png"
ln "$dir/one.png" "$dir/two.png"
"$program" "$dir/one.png"
cmp -s "$dir/two.png" "$dir/real.png"

mkdir "$dir/folder.png"
if "$program" "$dir/folder.png" 2>"$dir/err"; then exit 1; fi
grep -qx "font_sheet: cannot write $dir/folder.png: Is a directory" "$dir/err"
rm "$dir/err"
test "$(ls -A "$dir" | sort | tr '\n' ' ')" = "folder.png link.png one.png real.png two.png "
