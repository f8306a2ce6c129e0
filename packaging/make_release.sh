#!/usr/bin/env bash
# Puts the release packages into one folder, from the builds that
# cmake/release.cmake has made and installed into the stage folder:
#
#   cmd2scr-VERSION-linux-x86_64.tar.gz  the static Linux install tree
#   cmd2scr_VERSION_amd64.deb            made by CPack from this build
#   cmd2scr-VERSION-windows.zip          CMD2SCR.EXE and DOS text files
#   CMD2SCR.ZIP                          a FreeDOS package: CMD2SCR.COM, DOS
#                                        text files and the source tree
#   cmd2scr-VERSION-web.zip              the web page and DOS text files
#   SHA256SUMS
#
# The same sources give the same bytes: every time stamp is
# SOURCE_DATE_EPOCH, entries are sorted, owners and modes are fixed, and
# gzip and zip store no name, time or extra field of their own.
set -euo pipefail

usage() {
  echo "usage: $0 --version V --programs NAME,... --contact NAME" \
       "--source DIR --manuals DIR --readmes DIR --stage DIR --dos-build DIR" \
       "--cpack-config FILE --cpack CPACK --out DIR" >&2
  exit 2
}
while [ "$#" -gt 0 ]; do
  [ "$#" -ge 2 ] || usage
  case "$1" in
    --version) version=$2 ;;
    --programs) IFS=, read -r -a programs <<<"$2" ;;
    --contact) contact=$2 ;;
    --source) src=$2 ;;
    --manuals) manuals=$2 ;;
    --readmes) readmes=$2 ;;
    --stage) stage=$2 ;;
    --dos-build) dos_build=$2 ;;
    --cpack-config) cpack_config=$2 ;;
    --cpack) cpack=$2 ;;
    --out) out=$2 ;;
    *) usage ;;
  esac
  shift 2
done
for v in version programs contact src manuals readmes stage dos_build \
         cpack_config cpack out; do
  [ -n "${!v:-}" ] || usage
done
: "${SOURCE_DATE_EPOCH:?must be set}"
export TZ=UTC LC_ALL=C  # zip stores local time; sort by bytes
umask 022

linux=cmd2scr-$version-linux-x86_64
windows=cmd2scr-$version-windows
web=cmd2scr-$version-web
packages=("$linux.tar.gz" "cmd2scr_${version}_amd64.deb" "$windows.zip" CMD2SCR.ZIP
          "$web.zip")

# The output folder may hold other files: only these are replaced.
work=$stage/packages
rm -rf "$work"
mkdir -p "$work" "$out"
for f in "${packages[@]}" SHA256SUMS; do rm -f "$out/$f"; done

# The example files that go in as DOS text, MISTAKES.CHK (cmd2chk's
# findings for MISTAKES.TXT) among them. MISTAKES.TXT itself is copied
# byte for byte: its lone CR and its 0x1A are mistakes it shows.
examples=(COMMANDS.TXT HEADER.TXT EXPECTED.SCR RUN.BAT MISTAKES.CHK)

upper() { tr '[:lower:]' '[:upper:]' <<<"$1"; }
# A text file with CR LF line ends (the examples have them already).
dos_text() {  # dos_text FROM TO
  sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"
}
# The manual page as plain text in the form of HOST (dos or windows).
plain_manual() {  # plain_manual HOST PAGE TO
  bash "$src/packaging/render_manual.sh" "$@"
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
make_zip() {  # make_zip ZIP BASE TREE
  (cd "$2" && find "$3" -type f | sed 's|^\./||' | sort |
    zip -q -X -D -9 "$1" -@)
}
# A FreeDOS package of everything under DIR: what "zip -9 -r -k" makes
# there (folder entries, entries marked as made on DOS with DOS attributes
# only), but in sorted order and without extra fields, which hold the
# owner and a second copy of each time.
make_dos_zip() {  # make_dos_zip ZIP DIR
  (cd "$2" && find . -mindepth 1 | sed 's|^\./||' | sort |
    zip -q -X -9 -k "$1" -@)
}
# Is DIR the top of a git work tree of its own (not a folder inside some
# other checkout)?
is_git_top() {  # is_git_top DIR
  local top
  top=$(git -C "$1" rev-parse --show-toplevel 2>/dev/null) &&
    [ "$(cd "$top" && pwd -P)" = "$(cd "$1" && pwd -P)" ]
}
# The source tree of the release into the empty folder TO. From a git
# checkout it is the tree of the commit (HEAD), whatever the work tree
# holds besides. Without git it is every file of the source folder but
# .git, the build folders (those that hold a CMakeCache.txt), the output
# folder and the stage folder, which holds TO.
source_tree() {  # source_tree TO
  if is_git_top "$src"; then
    if [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
      echo "$0: warning: the work tree has changes that are not committed;" \
           "SOURCES.ZIP holds the commit without them" >&2
    fi
    git -C "$src" archive --format=tar HEAD | tar -xf - -C "$1"
  else
    local src_real dir excludes=(--exclude=./.git --exclude-tag-all=CMakeCache.txt)
    src_real=$(cd "$src" && pwd -P)
    for dir in "$out" "$stage"; do
      dir=$(cd "$dir" && pwd -P)
      case "$dir" in "$src_real"/*) excludes+=("--exclude=./${dir#"$src_real"/}") ;; esac
    done
    tar -C "$src" "${excludes[@]}" -cf - . | tar -xf - -C "$1"
  fi
}

# Debian: CPack packs this build (the programs and the debian component).
SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH "$cpack" --config "$cpack_config" \
  -B "$work/cpack" >"$work/cpack.log" || { cat "$work/cpack.log" >&2; exit 1; }
mv "$work/cpack/cmd2scr_${version}_amd64.deb" "$out/"

# Linux: the static build's install tree under one top folder, with the
# users' README in place of the developers' README.md.
cp -a "$stage/linux-static" "$work/$linux"
for p in "${programs[@]}"; do need "$work/$linux/bin/$p"; done
docs=$work/$linux/share/doc/cmd2scr
rm -f "$docs/README.md"
cp "$readmes/linux.txt" "$docs/README"
settle "$work/$linux"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" --format=gnu -cf - "$linux" |
  gzip -9n >"$out/$linux.tar.gz"

# The documents and the example as DOS text, into the folder DIR.
dos_documents() {  # dos_documents README DIR
  dos_text "$1" "$2/README.TXT"
  dos_text "$src/LICENSE" "$2/LICENSE.TXT"
  dos_text "$src/NEWS" "$2/NEWS.TXT"
  for f in "${examples[@]}"; do dos_text "$src/examples/$f" "$2/$f"; done
  cp "$src/examples/MISTAKES.TXT" "$2/"
}

# Windows: one folder of 8.3 names, the programs beside the examples so
# that RUN.BAT finds CMD2SCR.EXE.
mkdir -p "$work/$windows"
for p in "${programs[@]}"; do
  need "$stage/windows32/bin/$p.exe"
  cp "$stage/windows32/bin/$p.exe" "$work/$windows/$(upper "$p").EXE"
  plain_manual windows "$manuals/$p.1" "$work/$windows/$(upper "$p").TXT"
done
dos_documents "$readmes/windows.txt" "$work/$windows"
settle "$work/$windows"
make_zip "$out/$windows.zip" "$work" "$windows"

# DOS: a FreeDOS package, laid out as FreeDOS's directory (%DOSDIR%): the
# programs in BIN, the documents and the example in DOC\CMD2SCR, the
# package's description in APPINFO and the source tree, zipped, in
# SOURCE\CMD2SCR.
dos=$work/dos
mkdir -p "$dos/APPINFO" "$dos/BIN" "$dos/DOC/CMD2SCR" "$dos/SOURCE/CMD2SCR"
for p in "${programs[@]}"; do
  need "$dos_build/$(upper "$p").COM"
  cp "$dos_build/$(upper "$p").COM" "$dos/BIN/"
  plain_manual dos "$manuals/$p.1" "$dos/DOC/CMD2SCR/$(upper "$p").DOC"
done
dos_documents "$readmes/dos.txt" "$dos/DOC/CMD2SCR"
# The LSM entry in the form that FreeDOS's tools read: Begin3, a field
# name and its value on each line, End.
{
  printf '%-16s%s\n' Begin3 "" Title: cmd2scr Version: "$version" \
    Entered-date: "$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)" \
    Description: "Turns a command file into a script; cmd2chk checks it" \
    Keywords: "command file, script, converter, checker, batch" \
    Author: "$contact" Maintained-by: "$contact" \
    Platforms: "DOS (3.0 or later, on a 386 or later)" \
    Copying-policy: ISC End ""
} | sed -e 's/ *$//' -e 's/$/\r/' >"$dos/APPINFO/CMD2SCR.LSM"
# The sources under one top folder; long names, so no -k here.
mkdir -p "$work/source/cmd2scr-$version"
source_tree "$work/source/cmd2scr-$version"
settle "$work/source"
make_zip "$dos/SOURCE/CMD2SCR/SOURCES.ZIP" "$work/source" "cmd2scr-$version"
settle "$dos"
make_dos_zip "$out/CMD2SCR.ZIP" "$dos"

# The web page: its two files as the page names them (a web server tells
# case apart), beside the documents and the example.
mkdir -p "$work/$web"
for f in index.html cmd2scr.js; do
  need "$stage/web/web/$f"
  cp "$stage/web/web/$f" "$work/$web/"
done
dos_documents "$readmes/web.txt" "$work/$web"
settle "$work/$web"
make_zip "$out/$web.zip" "$work" "$web"

(cd "$out" && sha256sum "${packages[@]}" >SHA256SUMS)
echo "Release $version in $out:"
(cd "$out" && ls -l "${packages[@]}" SHA256SUMS)
