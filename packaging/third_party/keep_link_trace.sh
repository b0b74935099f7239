#!/bin/sh
# The linker's launcher: runs the link COMMAND and keeps what it prints on standard output (the
# files the linker took, when it links with --trace) in FILE, written whole or not at all.
#   keep_link_trace.sh FILE COMMAND...
file=$1
shift
if "$@" >"$file.part"; then
  mv "$file.part" "$file"
else
  status=$?
  cat "$file.part"
  rm -f "$file.part"
  exit "$status"
fi
