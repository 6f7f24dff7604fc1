#!/usr/bin/env bash
# Checks the files of a Windows cross build as a Windows machine would take
# them, from the list the build writes (deliverables.txt: one "kind path"
# line per library, program and test program):
#   - every file is PE of the expected machine (PE32, Intel 80386, for the
#     32-bit build);
#   - no file needs a DLL of the compiler's runtime (libgcc, libstdc++,
#     winpthread): each one runs alone;
#   - libraries and programs import nothing but system DLLs: KERNEL32, the C
#     runtime (msvcrt or ucrt) and, for the SSTP plug-in alone, WS2_32;
#   - every library exports exactly load, unload, request, _load, _unload
#     and _request, each underscore name at the entry of its plain one.
#
# usage: check-windows-deliverables.sh BUILD_DIR [i386|x86-64]
set -euo pipefail

build=${1:?usage: check-windows-deliverables.sh BUILD_DIR [i386|x86-64]}
machine=${2:-i386}
case "$machine" in
  i386) objdump=i686-w64-mingw32-objdump format=pei-i386 magic='010b (PE32)' ;;
  x86-64) objdump=x86_64-w64-mingw32-objdump format=pei-x86-64 magic='020b (PE32+)' ;;
  *) echo "unknown machine $machine" >&2; exit 2 ;;
esac
list=$build/deliverables.txt
if [ ! -s "$list" ]; then
  echo "check-windows-deliverables: $list is missing; build $build first" >&2
  exit 2
fi

# Libraries that open sockets; nothing else may import the sockets DLL.
socket_users=" tavrish.dll "

failures=0
fail() {
  echo "FAIL $1: $2"
  failures=$((failures + 1))
}

check_exports() {
  local file=$1 dump=$2
  # The export address table by index, then each name with its index.
  local -A rva_at=()
  local -A rva_of=()
  local index rva name
  while read -r index rva; do
    rva_at[$index]=$rva
  done < <(sed -n '/^Export Address Table -- Ordinal Base/,/^$/ s/^\s*\[ *\([0-9]*\)\] +base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA$/\1 \2/p' <<<"$dump")
  while read -r index name; do
    rva_of[$name]=${rva_at[$index]:-missing}
  done < <(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/ s/^\s*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' <<<"$dump")

  local names
  names=$(printf '%s\n' "${!rva_of[@]}" | sort | tr '\n' ' ')
  if [ "$names" != "_load _request _unload load request unload " ]; then
    fail "$file" "exports [${names% }], not exactly load unload request _load _unload _request"
    return
  fi
  local entry
  for entry in load unload request; do
    if [ "${rva_of[$entry]}" = missing ] || [ "${rva_of[$entry]}" != "${rva_of[_$entry]}" ]; then
      fail "$file" "_$entry (${rva_of[_$entry]}) is not at the entry of $entry (${rva_of[$entry]})"
    fi
  done
  if [ "${rva_of[load]}" = "${rva_of[unload]}" ] || [ "${rva_of[load]}" = "${rva_of[request]}" ] ||
     [ "${rva_of[unload]}" = "${rva_of[request]}" ]; then
    fail "$file" "load, unload and request share an entry"
  fi
}

checked=0
while read -r kind file; do
  [ -n "$kind" ] || continue
  base=$(basename "$file")
  if [ ! -f "$file" ]; then
    fail "$base" "not built ($file)"
    continue
  fi
  checked=$((checked + 1))
  dump=$("$objdump" -p "$file")
  grep -q "file format $format\$" <<<"$dump" || fail "$base" "not $format: $(grep -m1 'file format' <<<"$dump")"
  [ "$(sed -n 's/^Magic\s\+\(\S*\)\s\+\(\S*\)$/\1 \2/p' <<<"$dump")" = "$magic" ] ||
    fail "$base" "optional header is not $magic"

  imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
  for dll in $imports; do
    case "$dll" in
      libgcc*|libstdc++*|libwinpthread*)
        fail "$base" "needs the compiler runtime DLL $dll" ;;
      kernel32.dll|msvcrt.dll|ucrtbase.dll|api-ms-win-crt-*.dll) ;;
      ws2_32.dll)
        if [ "$kind" != test ] && [[ "$socket_users" != *" $base "* ]]; then
          fail "$base" "imports ws2_32.dll, which only the SSTP plug-in may"
        fi ;;
      *)
        [ "$kind" = test ] || fail "$base" "imports $dll, which is not a system DLL it may use" ;;
    esac
  done
  if [ "$kind" = library ]; then check_exports "$base" "$dump"; fi
  echo "checked $kind $base: $format, imports ${imports% }"
done <"$list"

if [ "$checked" -eq 0 ]; then
  echo "check-windows-deliverables: nothing listed in $list" >&2
  exit 1
fi
if [ "$failures" -gt 0 ]; then
  echo "check-windows-deliverables: $failures problem(s) in $checked file(s)"
  exit 1
fi
echo "check-windows-deliverables: $checked file(s) of $build are fine"
