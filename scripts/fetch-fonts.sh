#!/usr/bin/env bash
# Puts the TrueType font set for PDF text into resources/fonts/, one file per family and style
# named "<Family-With-Hyphens>-<weight>-<style>.ttf" (regular weight: "-400-normal"), with each
# file's licence text in resources/fonts/licenses/.
#
# The packages are pinned in scripts/fonts.lock (version and integrity hash). npm packages are
# downloaded; the files of Debian packages are taken from the installed package and checked
# against their SHA-256 in the lock (scripts/setup.sh installs those packages). Downloaded
# tarballs are kept in ${LINEWRIGHT_FONT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/linewright/fonts}
# and checked against the lock every time they are used, so a second set-up reads no network.
# When every file is in place and unchanged the script says nothing and ends at once.
# Any missing, corrupt or mismatching download ends the script with an error (exit 1).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
lock="$here/fonts.lock"
dest="$root/resources/fonts"
licdir="$dest/licenses"
cache="${LINEWRIGHT_FONT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/linewright/fonts}"
manifest="$licdir/.installed"

die() {
  echo "fetch-fonts: error: $*" >&2
  exit 1
}

[ -r "$lock" ] || die "cannot read $lock"

# npm's own words for a failure, on one line: its "npm ERR!" / "npm error" lines without the
# prefix and the pointer to its log file; failing those, the last lines it printed.
npm_reason() {
  local reason
  reason="$(printf '%s\n' "$1" | grep -E '^npm (ERR!|error)' | sed -E 's/^npm (ERR!|error) ?//' |
    grep -viE '^[[:space:]]*$|complete log of this run|^[[:space:]]*/' | head -n 3 | tr '\n' ' ' || true)"
  [ -n "${reason// /}" ] || reason="$(printf '%s\n' "$1" | grep -v '^[[:space:]]*$' | tail -n 3 | tr '\n' ' ' || true)"
  [ -n "${reason// /}" ] || reason="npm gave no reason"
  printf '%s' "${reason% }"
}

# Integrity of a file in npm's form, "sha512-<base64>".
integrity_of() {
  node -e 'const c=require("crypto"),f=require("fs");
    process.stdout.write("sha512-"+c.createHash("sha512").update(f.readFileSync(process.argv[1])).digest("base64"))' "$1"
}

# The copyright notice (name id 0, Windows Unicode record) of a TrueType file.
font_copyright() {
  node -e 'const b=require("fs").readFileSync(process.argv[1]);
    const n=b.readUInt16BE(4); let name=-1;
    for(let i=0;i<n;i++){const r=12+16*i; if(b.toString("latin1",r,r+4)==="name") name=b.readUInt32BE(r+8);}
    if(name<0) process.exit(1);
    const count=b.readUInt16BE(name+2), strings=name+b.readUInt16BE(name+4);
    for(let i=0;i<count;i++){const r=name+6+12*i;
      if(b.readUInt16BE(r)===3&&b.readUInt16BE(r+6)===0){
        const len=b.readUInt16BE(r+8), off=strings+b.readUInt16BE(r+10); let s="";
        for(let j=0;j<len;j+=2) s+=String.fromCharCode(b.readUInt16BE(off+j));
        process.stdout.write(s); process.exit(0);}}
    process.exit(1);' "$1"
}

# The lock's entries as "family<TAB>package<TAB>version<TAB>integrity[<TAB>member<TAB>style]"
# lines; the last two only for Debian packages.
entries() { grep -v '^[[:space:]]*\(#\|$\)' "$lock"; }

file_name() { printf '%s-%s' "${1// /-}" "${2:-400-normal}"; }  # family [style]

# Integrity of a file in the lock's form for Debian files, "sha256-<hex>".
sha256_of() { printf 'sha256-%s' "$(sha256sum "$1" | cut -d' ' -f1)"; }

# The manifest records, per family, the lock's integrity hash and the hashes of the files made
# from it: "<integrity> <sha256 of font> <sha256 of licence> <file name>".
manifest_line() {  # integrity name
  [ -r "$manifest" ] && awk -v i="$1" -v n="$2" '$1 == i && $4 == n { print; exit }' "$manifest"
}
recorded() {  # integrity name -> true when both installed files still match the manifest
  local line
  line="$(manifest_line "$1" "$2")"
  [ -n "$line" ] || return 1
  local fsum lsum
  read -r _ fsum lsum _ <<<"$line"
  [ -f "$dest/$2.ttf" ] && [ -f "$licdir/$2.txt" ] || return 1
  [ "$(sha256sum "$dest/$2.ttf" | cut -d' ' -f1)" = "$fsum" ] &&
    [ "$(sha256sum "$licdir/$2.txt" | cut -d' ' -f1)" = "$lsum" ]
}

# Fast path, two processes: every lock entry has its manifest line and every file its hash.
if [ -r "$manifest" ]; then
  if checks="$(awk -F'\t' '
      FNR == NR { split($0, m, " "); have[m[1] " " m[4]] = m[2] "  " m[4] ".ttf\n" m[3] "  licenses/" m[4] ".txt"; next }
      /^[[:space:]]*(#|$)/ { next }
      { n = $1; gsub(/ /, "-", n); k = $4 " " n "-" ($6 != "" ? $6 : "400-normal"); if (!(k in have)) exit 1; print have[k] }
    ' "$manifest" "$lock")" && [ -n "$checks" ] &&
    (cd "$dest" && printf '%s\n' "$checks" | sha256sum --status -c - 2>/dev/null); then
    exit 0
  fi
fi

command -v node >/dev/null 2>&1 || die "node is needed to check the downloads (install npm)"
mkdir -p "$dest" "$licdir" "$cache" || die "cannot create $dest or $cache"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The OFL 1.1 body (everything from its title line on), taken from the first package that
# carries a full licence file; used for older packages that ship the font without one.
ofl_body=""

fetch_tarball() {  # package version integrity -> prints the cached tarball's path
  local pkg="$1" ver="$2" want="$3"
  local base="${pkg#@}"; base="${base//\//-}-$ver.tgz"
  local tgz="$cache/$base"
  if [ -f "$tgz" ] && [ "$(integrity_of "$tgz")" = "$want" ]; then
    printf '%s' "$tgz"
    return
  fi
  echo "fetch-fonts: downloading $pkg@$ver" >&2
  local out
  if ! out="$(cd "$work" && npm pack "$pkg@$ver" --pack-destination "$work" --loglevel=error 2>&1)"; then
    die "could not download $pkg@$ver through npm: $(npm_reason "$out")"
  fi
  local got="$work/$base"
  [ -f "$got" ] || got="$(ls "$work"/*.tgz 2>/dev/null | head -n1)"
  [ -n "$got" ] && [ -f "$got" ] || die "npm pack gave no tarball for $pkg@$ver"
  local have
  have="$(integrity_of "$got")"
  [ "$have" = "$want" ] || die "$pkg@$ver does not match its integrity hash in scripts/fonts.lock (got $have)"
  mv -f "$got" "$tgz.part" && mv -f "$tgz.part" "$tgz" || die "cannot write $tgz"
  printf '%s' "$tgz"
}

touch "$work/manifest"
# A file of an installed Debian package, checked against the lock -> $work/font.ttf.
take_debian_file() {  # package version integrity member
  local pkg="$1" ver="$2" want="$3" member="/$4"
  if [ ! -f "$member" ]; then
    die "$member is missing: install the Debian package $pkg (scripts/setup.sh does)"
  fi
  local have installed
  have="$(sha256_of "$member")"
  if [ "$have" != "$want" ]; then
    installed="$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null || echo none)"
    die "$member does not match its hash in scripts/fonts.lock ($pkg $installed is installed, the lock names $ver)"
  fi
  cp "$member" "$work/font.ttf" || die "cannot copy $member"
}

while IFS=$'\t' read -r family pkg ver integrity member style; do
  [ -n "$integrity" ] || die "malformed line in scripts/fonts.lock for '$family'"
  name="$(file_name "$family" "$style")"
  if recorded "$integrity" "$name"; then
    manifest_line "$integrity" "$name" >> "$work/manifest"
    continue
  fi
  if [[ "$pkg" == debian:* ]]; then
    [ -n "$member" ] && [ -n "$style" ] || die "malformed Debian line in scripts/fonts.lock for '$family'"
    take_debian_file "${pkg#debian:}" "$ver" "$integrity" "$member"
    # The notice (with any reserved font names) is the Copyright field of the package's first
    # Files paragraph; the licence text itself is the OFL body below.
    awk '/^Files:/ { files++ } files == 1 && /^Copyright:/ { on = 1; sub(/^Copyright:[[:space:]]*/, ""); if ($0 != "") print; next }
         on && /^[[:space:]]/ { sub(/^[[:space:]]+/, ""); print; next } { on = 0 }' \
      "/usr/share/doc/${pkg#debian:}/copyright" > "$work/notice-$name" 2>/dev/null || true
    : > "$work/licence.txt"
    echo "$name" >> "$work/needs-ofl"
    mv -f "$work/font.ttf" "$dest/$name.ttf"
    mv -f "$work/licence.txt" "$licdir/$name.txt"
    echo "$integrity $name" >> "$work/made"
    continue
  fi
  tgz="$(fetch_tarball "$pkg" "$ver" "$integrity")"

  member="$(tar -tzf "$tgz" | grep -E '^package/([^/]+/)?[A-Za-z0-9]+_400Regular\.ttf$' | head -n1 || true)"
  [ -n "$member" ] || die "$pkg@$ver holds no regular-weight TrueType file"
  tar -xzf "$tgz" -O "$member" > "$work/font.ttf" || die "cannot unpack $member from $pkg@$ver"
  # A TrueType-outline sfnt starts with version 1.0 or 'true'; anything else is not usable here.
  magic="$(head -c4 "$work/font.ttf" | od -An -tx1 | tr -d ' \n')"
  case "$magic" in
    00010000 | 74727565) ;;
    *) die "$member in $pkg@$ver is not a TrueType font (starts with $magic)" ;;
  esac
  [ "$(stat -c%s "$work/font.ttf")" -gt 1024 ] || die "$member in $pkg@$ver is truncated"

  if tar -tzf "$tgz" package/LICENSE_FONT >/dev/null 2>&1; then
    tar -xzf "$tgz" -O package/LICENSE_FONT > "$work/licence.txt"
    if [ -z "$ofl_body" ] && grep -q 'SIL OPEN FONT LICENSE Version 1.1' "$work/licence.txt"; then
      ofl_body="$(sed -n '/^---/,$p' "$work/licence.txt")"
    fi
  else
    : > "$work/licence.txt"
    echo "$name" >> "$work/needs-ofl"
  fi

  mv -f "$work/font.ttf" "$dest/$name.ttf"
  mv -f "$work/licence.txt" "$licdir/$name.txt"
  echo "$integrity $name" >> "$work/made"
done < <(entries)

[ -f "$work/made" ] || exit 0

# Families whose package predates the bundled licence file, and the Debian files: their fonts are OFL 1.1 too,
# with the copyright line read from the font's own name table.
if [ -f "$work/needs-ofl" ]; then
  if [ -z "$ofl_body" ]; then
    # Every package with the full text was already in place: any installed OFL licence has it.
    any="$(grep -l 'SIL OPEN FONT LICENSE Version 1.1' "$licdir"/*.txt 2>/dev/null | head -n1 || true)"
    [ -n "$any" ] && ofl_body="$(sed -n '/^---/,$p' "$any")"
  fi
  [ -n "$ofl_body" ] || die "no package carried the OFL 1.1 text needed for older packages"
  while IFS= read -r name; do
    if [ -s "$work/notice-$name" ]; then
      copyright="$(cat "$work/notice-$name")"
    else
      copyright="$(font_copyright "$dest/$name.ttf")" || die "cannot read the copyright of $name.ttf"
    fi
    {
      printf '%s\n\n' "$copyright"
      printf 'This Font Software is licensed under the SIL Open Font License, Version 1.1.\n'
      printf 'This license is copied below, and is also available with a FAQ at:\nhttps://openfontlicense.org\n\n'
      printf '%s\n' "$ofl_body"
    } > "$licdir/$name.txt"
  done < "$work/needs-ofl"
fi

while read -r integrity name; do
  echo "$integrity $(sha256sum "$dest/$name.ttf" | cut -d' ' -f1) $(sha256sum "$licdir/$name.txt" | cut -d' ' -f1) $name"
done < "$work/made" >> "$work/manifest"
mv -f "$work/manifest" "$manifest"
echo "fetch-fonts: resources/fonts updated ($(wc -l < "$work/made") of the families in scripts/fonts.lock)"
