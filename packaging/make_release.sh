#!/usr/bin/env bash
# Puts the release packages into one folder, from the builds that
# cmake/release.cmake has made and installed into the stage folder:
#
#   cmd2scr-VERSION-linux-x86_64.tar.gz  the static Linux install tree
#   cmd2scr_VERSION_amd64.deb            made by CPack from this build
#   cmd2scr-VERSION-windows.zip          CMD2SCR.EXE and DOS text files
#   CMD2SCR.ZIP                          CMD2SCR.COM and DOS text files
#   SHA256SUMS
#
# The same sources give the same bytes: every time stamp is
# SOURCE_DATE_EPOCH, entries are sorted, owners and modes are fixed, and
# gzip and zip store no name, time or extra field of their own.
set -euo pipefail

usage() {
  echo "usage: $0 --version V --programs NAME,... --source DIR --manuals DIR" \
       "--stage DIR --dos-build DIR --cpack-config FILE --cpack CPACK --out DIR" >&2
  exit 2
}
while [ "$#" -gt 0 ]; do
  [ "$#" -ge 2 ] || usage
  case "$1" in
    --version) version=$2 ;;
    --programs) IFS=, read -r -a programs <<<"$2" ;;
    --source) src=$2 ;;
    --manuals) manuals=$2 ;;
    --stage) stage=$2 ;;
    --dos-build) dos_build=$2 ;;
    --cpack-config) cpack_config=$2 ;;
    --cpack) cpack=$2 ;;
    --out) out=$2 ;;
    *) usage ;;
  esac
  shift 2
done
for v in version programs src manuals stage dos_build cpack_config cpack out; do
  [ -n "${!v:-}" ] || usage
done
: "${SOURCE_DATE_EPOCH:?must be set}"
export TZ=UTC LC_ALL=C  # zip stores local time; sort by bytes
umask 022

linux=cmd2scr-$version-linux-x86_64
windows=cmd2scr-$version-windows
packages=("$linux.tar.gz" "cmd2scr_${version}_amd64.deb" "$windows.zip" CMD2SCR.ZIP)

# The output folder may hold other files: only these are replaced.
work=$stage/packages
rm -rf "$work"
mkdir -p "$work" "$out"
for f in "${packages[@]}" SHA256SUMS; do rm -f "$out/$f"; done

examples=(COMMANDS.TXT HEADER.TXT EXPECTED.SCR RUN.BAT)

upper() { tr '[:lower:]' '[:upper:]' <<<"$1"; }
# A text file with CR LF line ends (the examples have them already).
dos_text() {  # dos_text FROM TO
  sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"
}
# The manual page as plain text: no bold, underline or overstrike.
plain_manual() {  # plain_manual PAGE TO
  groff -mdoc -Tascii -P-cbou "$1" 2>"$work/groff.log" | sed -e 's/$/\r/' >"$2"
  if [ -s "$work/groff.log" ]; then
    cat "$work/groff.log" >&2
    exit 1
  fi
}
need() {
  if [ ! -f "$1" ]; then
    echo "$0: $1 is missing: was that program built for every host?" >&2
    exit 1
  fi
}
# Fixed times and modes for a staged tree.
settle() {  # settle DIR
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f -exec chmod go-w,a+r {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
# A zip of the files under TREE, a path inside BASE: sorted, with no extra
# fields and no folder entries.
make_zip() {  # make_zip ZIP BASE TREE [ZIP_OPTION...]
  (cd "$2" && find "$3" -type f | sed 's|^\./||' | sort |
    zip -q -X -D -9 "${@:4}" "$1" -@)
}

# Debian: CPack packs this build (the programs and the debian component).
SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH "$cpack" --config "$cpack_config" \
  -B "$work/cpack" >"$work/cpack.log" || { cat "$work/cpack.log" >&2; exit 1; }
mv "$work/cpack/cmd2scr_${version}_amd64.deb" "$out/"

# Linux: the static build's install tree under one top folder.
cp -a "$stage/linux-static" "$work/$linux"
for p in "${programs[@]}"; do need "$work/$linux/bin/$p"; done
settle "$work/$linux"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" --format=gnu -cf - "$linux" |
  gzip -9n >"$out/$linux.tar.gz"

# Windows: one folder of 8.3 names, the programs beside the examples so
# that RUN.BAT finds CMD2SCR.EXE.
mkdir -p "$work/$windows"
for p in "${programs[@]}"; do
  need "$stage/windows32/bin/$p.exe"
  cp "$stage/windows32/bin/$p.exe" "$work/$windows/$(upper "$p").EXE"
  plain_manual "$manuals/$p.1" "$work/$windows/$(upper "$p").TXT"
done
dos_text "$src/README.md" "$work/$windows/README.TXT"
dos_text "$src/LICENSE" "$work/$windows/LICENSE.TXT"
dos_text "$src/NEWS" "$work/$windows/NEWS.TXT"
for f in "${examples[@]}"; do dos_text "$src/examples/$f" "$work/$windows/$f"; done
settle "$work/$windows"
make_zip "$out/$windows.zip" "$work" "$windows"

# DOS: no folders at all, so that any unzip puts the files where it runs.
dos=$work/dos
mkdir -p "$dos"
for p in "${programs[@]}"; do
  need "$dos_build/$(upper "$p").COM"
  cp "$dos_build/$(upper "$p").COM" "$dos/"
  plain_manual "$manuals/$p.1" "$dos/$(upper "$p").DOC"
done
dos_text "$src/LICENSE" "$dos/LICENSE.TXT"
dos_text "$src/NEWS" "$dos/NEWS.TXT"
for f in "${examples[@]}"; do dos_text "$src/examples/$f" "$dos/$f"; done
settle "$dos"
# -k marks the entries as made on DOS, with DOS attributes only.
make_zip "$out/CMD2SCR.ZIP" "$dos" . -k

(cd "$out" && sha256sum "${packages[@]}" >SHA256SUMS)
echo "Release $version in $out:"
(cd "$out" && ls -l "${packages[@]}" SHA256SUMS)
