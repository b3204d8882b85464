#!/usr/bin/env bash
# Installs a Linewright Debian package on a freshly bootstrapped Debian 12 and proves it works
# there: the package's declared dependencies must bring everything both programs need.
#
#   clean_install_check.sh [--no-recommends] DEB [WORKDIR]
#
# WORKDIR (default /var/tmp/linewright-clean-install) keeps the minimal system that debootstrap
# made in rootfs/ and the packages apt downloaded in apt-archives/, so a second run skips the
# bootstrap and most downloads. Every run installs into a fresh copy of rootfs/ (chroot/), so
# nothing an earlier run installed is there when the package goes in. The logs, the templates
# and the PDFs of the run are left in WORKDIR/out/.
#
# Inside the chroot, from /tmp/check (no source or build tree is reachable from there), it first
# runs linewright-cli on a system without Qt or X: the package is only unpacked (to /opt/headless),
# apt installs just the libraries the command-line tool links, the check shows that no Qt, X, ICU,
# GL, D-Bus or fontconfig library is installed or linked, builds a page of lines with
# `invoke generate_pdf`, renders every preset and a PNG and a JPEG picture (decoded without the
# picture module) and checks the PDFs with qpdf; a GIF picture, which needs the picture module and
# so Qt Gui, must be refused with a message naming the module. Then it
# installs the package with apt-get, runs linewright-cli --help, renders every built-in preset
# and one page per accepted image format to PDF, installs qpdf and checks each PDF with it,
# installs xvfb, xauth, x11-utils and x11-apps and starts the window program under xvfb-run with
# the xcb platform for a few seconds (its window list and a screenshot, window.xwd, are kept;
# window.png too where ffmpeg is at hand), lists the package's files and removes it again.
# --no-recommends installs with --no-install-recommends, so only the Depends field is proven.
#
# WINDOW_SECONDS=N in the environment lets the window program run N seconds (default 10).
# Needs root, debootstrap, unshare and access to deb.debian.org. Prints a summary and exits 1
# when any step failed, 2 on wrong usage. A developer tool; not part of the test suite.
set -euo pipefail

MIRROR=http://deb.debian.org/debian
SUITE=bookworm
# How long the window program runs; the start-up video plays about ten seconds before the
# language picker shows.
WINDOW_SECONDS="${WINDOW_SECONDS:-10}"

usage() { echo "usage: $0 [--no-recommends] DEB [WORKDIR]" >&2; exit 2; }

# --- The mount stage: run by the script itself inside a private mount namespace ------------
# Whatever is mounted here vanishes with the namespace; the trap still unmounts in order so an
# interrupted run leaves nothing behind even where the namespace outlives it.
if [ "${1:-}" = "--mounted-stage" ]; then
  chroot_dir="$2" archives="$3"
  mounted=()
  # shellcheck disable=SC2317  # called by the trap
  unmount_all() {
    local i proc
    # A process the check started and left running in the chroot would keep its mounts busy.
    for proc in /proc/[0-9]*; do
      [ "$(readlink "$proc/root" 2>/dev/null)" = "$chroot_dir" ] && kill -KILL "${proc#/proc/}" 2>/dev/null
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
      umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
    done
  }
  trap unmount_all EXIT
  mount_at() { local target="$1"; shift; mount "$@" "$target"; mounted+=("$target"); }
  mount_at "$chroot_dir/proc" -t proc proc
  mount_at "$chroot_dir/sys" -t sysfs -o ro sysfs
  mount_at "$chroot_dir/dev/pts" -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts
  mount_at "$chroot_dir/dev/shm" -t tmpfs -o mode=1777,size=256m shm
  mount_at "$chroot_dir/var/cache/apt/archives" --bind "$archives"
  status=0
  env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb NO_COLOR=1 DEBIAN_FRONTEND=noninteractive \
    chroot "$chroot_dir" /bin/bash /root/check_inside.sh || status=$?
  exit "$status"
fi

# --- Arguments and the host's tools ----------------------------------------------------------
apt_extra=""
if [ "${1:-}" = "--no-recommends" ]; then apt_extra="--no-install-recommends"; shift; fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
[[ "$WINDOW_SECONDS" =~ ^[1-9][0-9]{0,2}$ ]] || { echo "WINDOW_SECONDS must be a whole number of seconds, 1 to 999" >&2; exit 2; }
deb="$(realpath -e "$1" 2>/dev/null)" || { echo "no such package file: $1" >&2; exit 2; }
workdir="$(realpath -m "${2:-/var/tmp/linewright-clean-install}")"
[ "$(id -u)" -eq 0 ] || { echo "run this as root (debootstrap, chroot and mount need it)" >&2; exit 2; }
for tool in debootstrap unshare chroot dpkg-deb flock; do
  command -v "$tool" >/dev/null || { echo "$tool is missing on this machine" >&2; exit 2; }
done
[ "$(dpkg-deb --field "$deb" Package 2>/dev/null)" = linewright ] ||
  { echo "$deb is not a linewright Debian package" >&2; exit 2; }
case "$workdir" in
  / | /usr | /usr/* | /etc | /etc/* | /dev | /dev/* | /proc | /proc/* | /sys | /sys/*)
    echo "refusing to work in $workdir" >&2; exit 2 ;;
esac

mkdir -p "$workdir"
exec 9>"$workdir/.lock"
flock -n 9 || { echo "another check is running in $workdir" >&2; exit 2; }

rootfs="$workdir/rootfs"
chroot_dir="$workdir/chroot"
archives="$workdir/apt-archives"
out="$workdir/out"
mkdir -p "$archives/partial"

# Never delete through a mount: a leftover mount under the chroot would take the host's files.
mounts_under() { awk -v p="$1/" 'index($5 "/", p) == 1 { print $5 }' /proc/self/mountinfo; }
remove_tree() {
  local left
  left="$(mounts_under "$1")"
  [ -z "$left" ] || { echo "still mounted under $1, not removing it:" >&2; echo "$left" >&2; exit 1; }
  rm -rf --one-file-system "$1"
}

echo "package: $deb ($(du -k "$deb" | cut -f1) KiB, version $(dpkg-deb --field "$deb" Version))"
echo "work folder: $workdir"

# --- A minimal Debian 12, made once -----------------------------------------------------------
bootstrap_seconds="reused"
if [ -x "$rootfs/usr/bin/apt-get" ]; then
  echo "== debootstrap: reusing $rootfs"
else
  echo "== debootstrap --variant=minbase $SUITE from $MIRROR"
  remove_tree "$rootfs.partial"
  start=$SECONDS
  if ! nice -n 10 debootstrap --variant=minbase "$SUITE" "$rootfs.partial" "$MIRROR" \
    >"$workdir/debootstrap.log" 2>&1; then
    tail -n 20 "$workdir/debootstrap.log" >&2
    echo "debootstrap failed (log: $workdir/debootstrap.log)" >&2
    exit 1
  fi
  mv "$rootfs.partial" "$rootfs"
  bootstrap_seconds="$((SECONDS - start)) s"
  echo "bootstrapped in $bootstrap_seconds"
fi

# --- A fresh copy to install into ------------------------------------------------------------
remove_tree "$chroot_dir"
cp -a "$rootfs" "$chroot_dir"
install -d -m 0755 "$chroot_dir/tmp/pkg"
# Under the name dpkg would give it, whatever the file is called here.
install -m 0644 "$deb" "$chroot_dir/tmp/pkg/linewright_$(dpkg-deb --field "$deb" Version)_$(dpkg-deb --field "$deb" Architecture).deb"
cp -L /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
# The suites a Debian 12 system installed today has.
cat >"$chroot_dir/etc/apt/sources.list" <<EOF
deb $MIRROR $SUITE main
deb $MIRROR $SUITE-updates main
deb http://deb.debian.org/debian-security $SUITE-security main
EOF
# No service may start inside the chroot.
printf '#!/bin/sh\nexit 101\n' >"$chroot_dir/usr/sbin/policy-rc.d"
chmod 0755 "$chroot_dir/usr/sbin/policy-rc.d"
printf 'APT_EXTRA=%q\nWINDOW_SECONDS=%q\n' "$apt_extra" "$WINDOW_SECONDS" >"$chroot_dir/root/check_settings.sh"

cat >"$chroot_dir/root/check_inside.sh" <<'INSIDE'
# Runs inside the chroot as root. Every step is timed; the summary goes to /root/summary.txt.
set -uo pipefail
source /root/check_settings.sh
failures=0
: >/root/summary.txt
step() {
  local name="$1" start=$SECONDS result=ok
  shift
  echo
  echo "== $name"
  "$@" || result=FAILED
  [ "$result" = ok ] || failures=$((failures + 1))
  printf '%-52s %-7s %5d s\n' "$name" "$result" "$((SECONDS - start))" >>/root/summary.txt
}
# apt's whole output goes to a log; the lines that say what it did are shown.
apt_step() {
  local log="/tmp/check/$1.log"
  shift
  apt-get "$@" >"$log" 2>&1
  local status=$?
  grep -E '^(Get:[0-9]+ .*(Release|Packages)|[0-9]+ upgraded|Need to get|After this operation|Fetched|E: |W: )' "$log" | grep -v '^Get:' || true
  grep -cE '^Get:[0-9]+ ' "$log" | sed 's/^/downloads: /'
  [ $status -eq 0 ] || { tail -n 20 "$log"; echo "apt-get $* exited $status"; }
  return $status
}

install -d -m 0700 /tmp/check /tmp/runtime-root
cd /tmp/check || exit 1

no_source_tree() {
  local tree
  for tree in /work /root/src /build; do
    [ ! -e "$tree" ] || { echo "$tree is visible from the chroot"; return 1; }
  done
  echo "working in $(pwd); no source or build tree is visible"
}

install_package() {
  local before after
  before=$(dpkg-query -W -f='${db:Status-Status}\n' | grep -cx installed)
  (cd /tmp/pkg && apt_step install-package install -y $APT_EXTRA ./linewright_*.deb) || return 1
  after=$(dpkg-query -W -f='${db:Status-Status}\n' | grep -cx installed)
  echo "installed packages: $before before, $after after ($((after - before)) new)"
  [ "$(dpkg-query -W -f='${db:Status-Status}' linewright 2>/dev/null)" = installed ]
}

linked_libraries() {
  local missing
  missing=$(ldd /usr/bin/linewright /usr/bin/linewright-cli 2>&1 | grep -E 'not found|not a dynamic')
  [ -z "$missing" ] || { echo "$missing"; return 1; }
  echo "every library of /usr/bin/linewright and /usr/bin/linewright-cli resolves"
  # The command-line tool reaches Qt only through the picture module, loaded when a page needs it.
  missing=$(ldd /usr/bin/linewright-cli | awk '{ print $1 }' | grep -E "$GUI_LIBRARIES")
  [ -z "$missing" ] || { echo "linewright-cli links graphical libraries: $(echo "$missing" | tr '\n' ' ')"; return 1; }
  echo "linewright-cli links $(ldd /usr/bin/linewright-cli | wc -l) libraries, none of Qt, X, ICU, GL, D-Bus, fontconfig"
  # Qt loads these at run time; a plugin whose libraries are missing is skipped without a word.
  local plugin broken=0
  for plugin in /usr/lib/x86_64-linux-gnu/qt6/plugins/*/*.so; do
    missing=$(ldd "$plugin" 2>&1 | grep 'not found') || continue
    echo "plugin ${plugin#/usr/lib/x86_64-linux-gnu/qt6/plugins/} lacks: $(echo "$missing" | awk '{print $1}' | tr '\n' ' ')"
    broken=1
  done
  ls /usr/lib/x86_64-linux-gnu/qt6/plugins/*/*.so | sed 's|.*/plugins/||' | tr '\n' ' '
  echo
  return $broken
}

# --- linewright-cli on a system without Qt or X (before the package brings them) ---------------
HEADLESS=/opt/headless
HEADLESS_CLI=$HEADLESS/usr/bin/linewright-cli
# The libraries linewright-cli links, by Debian package (libc6, libgcc-s1 and libstdc++6 come with
# every system). headless_libraries fails, naming the library, when the tool needs one more.
CLI_LIBRARY_PACKAGES="libharfbuzz0b libharfbuzz-subset0 libfribidi0 libzxing2 libpng16-16 libjpeg62-turbo libqrencode4 libfreetype6 zlib1g"
# Packages and libraries a headless tool must do without.
GUI_PACKAGES='^(libqt6|qt6-|libx11|libxcb|libxext|libgl1|libglx|libglvnd|libegl|libgles|libopengl|libicu|libfontconfig|fontconfig|libdbus|dbus)'
GUI_LIBRARIES='^(libQt6|libicu|libX|libxcb|libGL|libEGL|libOpenGL|libdbus|libfontconfig)'

headless_libraries() {
  dpkg-deb -x /tmp/pkg/linewright_*.deb "$HEADLESS" || return 1
  echo "unpacked without installing: $(cd "$HEADLESS" && find usr/bin usr/lib -type f | sed 's|^|/|' | tr '\n' ' ')"
  # qpdf checks the PDFs; it brings no graphical library either.
  apt_step install-cli-libraries install -y --no-install-recommends $CLI_LIBRARY_PACKAGES qpdf || return 1
  local gui linked status=0
  gui=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' | awk '$1 == "installed" { print $2 }' | grep -E "$GUI_PACKAGES")
  if [ -n "$gui" ]; then echo "graphical packages are installed: $(echo "$gui" | tr '\n' ' ')"; status=1; fi
  echo "installed packages: $(dpkg-query -W -f='${db:Status-Status}\n' | grep -cx installed); none of Qt, X, ICU, GL, D-Bus, fontconfig"
  linked=$(ldd "$HEADLESS_CLI" 2>&1)
  echo "ldd linewright-cli ($(echo "$linked" | wc -l) entries):"
  echo "$linked" | awk '{ print "  " $1, $2, $3 }'
  if echo "$linked" | grep -q 'not found'; then echo "linewright-cli needs a library not installed above"; status=1; fi
  if echo "$linked" | awk '{ print $1 }' | grep -qE "$GUI_LIBRARIES"; then echo "linewright-cli links a graphical library"; status=1; fi
  return $status
}

headless_pdf() {
  qpdf --check "$1" >"$1.qpdf.txt" 2>&1 || { echo "$1: qpdf --check failed"; cat "$1.qpdf.txt"; return 1; }
  printf '  %-22s qpdf --check: %s; %s page(s), %s bytes\n' "$1" \
    "$(grep -qE '^No syntax or stream encoding errors found' "$1.qpdf.txt" && echo 'no syntax or stream encoding errors' || tail -n 1 "$1.qpdf.txt")" \
    "$(qpdf --show-npages "$1")" "$(stat -c %s "$1")"
}

headless_run() {
  local status=0 name names format data
  mkdir -p /tmp/check/headless && cd /tmp/check/headless || return 1
  "$HEADLESS_CLI" --version || return 1
  echo "-- a page of lines: invoke generate_pdf --out -"
  printf '{"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"left":20,"right":20}}}' |
    "$HEADLESS_CLI" invoke generate_pdf --out - >lines.pdf || { echo "the page of lines was not built"; status=1; }
  headless_pdf lines.pdf || status=1
  names=$("$HEADLESS_CLI" presets | awk '{print $1}') || return 1
  for name in $names; do
    if "$HEADLESS_CLI" preset "$name" -o "preset-$name.json" && "$HEADLESS_CLI" render "preset-$name.json" -o "preset-$name.pdf" 2>/dev/null; then
      headless_pdf "preset-$name.pdf" || status=1
    else
      echo "preset $name did not render"; status=1
    fi
  done
  # PNG and JPEG are decoded by the engine itself; GIF needs the picture module, that is Qt Gui.
  while read -r format data; do
    probe_template "$(printf '"imageElements":[{"image_data_base64":"%s","width":40,"height":40,"position":{"x":30,"y":30}}]' "$data")" >"image-$format.json"
  done < <(probe_images | grep -E '^(png|jpeg|gif) ')
  for format in png jpeg; do
    if "$HEADLESS_CLI" render "image-$format.json" -o "image-$format.pdf" 2>/dev/null; then
      headless_pdf "image-$format.pdf" || status=1
    else
      echo "the $format picture did not render without the picture module"; status=1
    fi
  done
  echo "-- a GIF picture (needs the picture module, which needs Qt Gui)"
  if "$HEADLESS_CLI" render image-gif.json -o image-gif.pdf 2>image-gif.err; then
    echo "the GIF picture rendered on a system without Qt Gui"; status=1
  elif grep -q 'picture module .*could not be loaded' image-gif.err; then
    echo "  refused as expected: $(tail -n 1 image-gif.err)"
  else
    echo "the GIF picture failed without naming the picture module:"; cat image-gif.err; status=1
  fi
  cd /tmp/check || return 1
  return $status
}

cli_help() { linewright-cli --help && linewright-cli --version; }

cli_fonts() {
  local listing
  listing=$(linewright-cli fonts 2>&1) || { echo "$listing"; return 1; }
  echo "$listing" | tail -n 1
  echo "$listing" | grep -E 'found /' | grep -v ' /usr/share/linewright/fonts/' && return 1
  echo "$listing" | tail -n 1 | grep -q ' 0 custom file(s) missing'
}

render_presets() {
  local names name status=0
  names=$(linewright-cli presets) || return 1
  echo "$names"
  [ -n "$names" ] || { echo "no presets listed"; return 1; }
  for name in $(echo "$names" | awk '{print $1}'); do
    echo "-- preset $name"
    if linewright-cli preset "$name" -o "preset-$name.json" && linewright-cli render "preset-$name.json" -o "preset-$name.pdf"; then
      [ -s "preset-$name.pdf" ] || { echo "preset-$name.pdf is empty"; status=1; }
    else
      echo "preset $name did not render"
      status=1
    fi
  done
  return $status
}

# One page per picture format image elements take (GIF and WebP through the installed picture
# module, with Qt Gui now installed), a vector logo (drawn by Qt's SVG library), a BMP
# image refused with the message naming its format, and a text in one of the package's own fonts.
probe_template() {
  local payload="$1"
  printf '{"version":"1.0","template":{"lineSpacing":10,"margins":{"top":20,"bottom":20,"left":20,"right":20},%s}}\n' "$payload"
}
# One tiny picture per format image elements take: a format name and the file in base64 a line.
probe_images() {
  cat <<'IMAGES'
png iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAACXBIWXMAAAABAAAAAQBPJcTWAAAAEElEQVR4nGOQzbkJRwzEcQAz0hYhMk9WzAAAAABJRU5ErkJggg==
jpeg /9j/4AAQSkZJRgABAgAAAQABAAD/2wBDAAgEBAQEBAUFBQUFBQYGBgYGBgYGBgYGBgYHBwcICAgHBwcGBgcHCAgICAkJCQgICAgJCQoKCgwMCwsODg4RERT/xABMAAEBAAAAAAAAAAAAAAAAAAAABQEBAQAAAAAAAAAAAAAAAAAABgcQAQAAAAAAAAAAAAAAAAAAAAARAQAAAAAAAAAAAAAAAAAAAAD/wAARCAAEAAQDASIAAhEAAxEA/9oADAMBAAIRAxEAPwCEAoYc/9k=
gif R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=
webp UklGRh4AAABXRUJQVlA4TBEAAAAvA8AAAAfQt3pUu/+BiOh/AAA=
IMAGES
}
render_probes() {
  local format data status=0
  while read -r format data; do
    probe_template "$(printf '"imageElements":[{"image_data_base64":"%s","width":40,"height":40,"position":{"x":30,"y":30}}]' "$data")" >"image-$format.json"
    echo "-- image/$format"
    linewright-cli render "image-$format.json" -o "image-$format.pdf" || { echo "the $format image did not render"; status=1; }
  done < <(probe_images)
  probe_template '"qrCodeElements":[{"type":"qr","id":"qr-1","options":{"data":"https://example.org","size":150,"foreground_color":[0,0,0],"background_color":[255,255,255],"error_correction":"H","shape":"square","logo_vectorized":true,"logo_size_ratio":0.3,"logo_vector_data":"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><circle cx=\"8\" cy=\"8\" r=\"6\" fill=\"#1e6fd9\"/></svg>"},"position":{"x":30,"y":30}}]' >vector-logo.json
  echo "-- vector logo"
  linewright-cli render vector-logo.json -o vector-logo.pdf || { echo "the vector logo did not render"; status=1; }
  probe_template '"imageElements":[{"image_data_base64":"Qk1mAAAAAAAAADYAAAAoAAAABAAAAAQAAAABABgAAAAAADAAAAAAAAAAAAAAAAAAAAAAAAAA2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd2Wwd","width":40,"height":40,"position":{"x":30,"y":30}}]' >image-bmp.json
  echo "-- image/bmp (refused)"
  if linewright-cli render image-bmp.json -o image-bmp.pdf 2>image-bmp.err; then
    echo "the BMP image was accepted"; status=1
  elif ! grep -q "the picture is in BMP format" image-bmp.err; then
    echo "the BMP image was refused without naming its format:"; cat image-bmp.err; status=1
  fi
  probe_template '"textElements":[{"text":"Dear reader, with kind regards","font":"Lora","font_size":14,"color":[0,0,0],"position":{"x":10,"y":10}}]' >font-Lora.json
  echo "-- text in Lora"
  linewright-cli render font-Lora.json -o font-Lora.pdf || { echo "the Lora text did not render"; status=1; }
  return $status
}

check_pdfs() {
  local pdf pages status=0
  for pdf in *.pdf; do
    if ! qpdf --check "$pdf" >"$pdf.qpdf.txt" 2>&1; then
      echo "$pdf: qpdf --check failed"; cat "$pdf.qpdf.txt"; status=1; continue
    fi
    pages=$(qpdf --show-npages "$pdf")
    printf '%-22s qpdf --check: %s; %s page(s)\n' "$pdf" "$(grep -qE '^No syntax or stream encoding errors found' "$pdf.qpdf.txt" && echo 'no syntax or stream encoding errors' || tail -n 1 "$pdf.qpdf.txt")" "$pages"
    [ "$pages" = 1 ] || { echo "$pdf has $pages pages, not one"; status=1; }
  done
  # A raster picture must arrive in the PDF as an image (the vector logo too, rasterised over its code).
  for pdf in image-png.pdf image-jpeg.pdf image-gif.pdf image-webp.pdf vector-logo.pdf; do
    [ -f "$pdf" ] || continue
    pages=$(qpdf --show-pages --with-images "$pdf")
    [[ "$pages" == *"/Im"* ]] || { echo "$pdf holds no image"; status=1; }
  done
  qpdf --qdf --object-streams=disable font-Lora.pdf font-Lora.qdf.pdf 2>/dev/null
  grep -aq '/FontName /[A-Z]*+\?Lora' font-Lora.qdf.pdf || { echo "font-Lora.pdf does not embed Lora"; status=1; }
  return $status
}

# What a missing library or Qt plug-in prints at start-up.
MISSING_PATTERN='error while loading shared libraries|cannot open shared object|Could not (load|find) the Qt platform plugin|no Qt platform plugin could be initialized|Cannot load library|QtMultimedia backends|Unsupported image format|GStreamer-CRITICAL'
# What missing GStreamer decoders print: the recommended plug-ins play the start-up sound and video.
MEDIA_PATTERN='No decoder available|missing a plug-?in|no element "'
start_window() {
  local status=0
  xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=/tmp/runtime-root bash -c '
    linewright 2>/tmp/check/window-stderr.txt &
    pid=$!
    sleep "$1"
    xwininfo -root -tree >/tmp/check/window-tree.txt 2>&1
    xwd -root -silent -out /tmp/check/window.xwd
    if kill -0 "$pid" 2>/dev/null; then
      echo "linewright is still running after $1 s (pid $pid)"
      kill -TERM "$pid"; wait "$pid"; exit 0
    fi
    wait "$pid"; echo "linewright ended by itself with exit status $? within $1 s"; exit 1' _ "$WINDOW_SECONDS" || status=1
  echo "-- stderr of the window program ($(wc -l </tmp/check/window-stderr.txt) lines):"
  cat /tmp/check/window-stderr.txt
  echo "-- top-level windows:"
  grep -E '^\s+0x[0-9a-f]+ "[^"]+"' /tmp/check/window-tree.txt | grep -v 'has no name' | head -n 10
  grep -qiE '"[^"]*Linewright[^"]*"' /tmp/check/window-tree.txt || { echo "no Linewright window was shown"; status=1; }
  if grep -iE "$MISSING_PATTERN" /tmp/check/window-stderr.txt >/tmp/check/window-missing.txt; then
    echo "-- missing libraries or plug-ins:"; cat /tmp/check/window-missing.txt; status=1
  fi
  if grep -iE "$MEDIA_PATTERN" /tmp/check/window-stderr.txt >/tmp/check/window-media.txt; then
    if [ -n "$APT_EXTRA" ]; then
      echo "-- missing media decoders (expected without the recommended GStreamer plug-ins):"
    else
      echo "-- missing media decoders:"; status=1
    fi
    cat /tmp/check/window-media.txt
  fi
  return $status
}

list_files() { dpkg -L linewright | head; echo "... $(dpkg -L linewright | wc -l) paths"; }

remove_package() {
  apt_step remove-package remove -y linewright || return 1
  [ ! -e /usr/bin/linewright ] && [ ! -e /usr/bin/linewright-cli ] && [ ! -e /usr/share/linewright ] ||
    { echo "files are left after the removal"; return 1; }
  # With no configuration files, a removed package leaves no trace in dpkg's database.
  echo "after the removal dpkg lists linewright as: $(dpkg-query -W -f='${db:Status-Abbrev}' linewright 2>/dev/null || echo 'unknown (nothing left)')"
}

step "no source tree in reach" no_source_tree
step "apt-get update" apt_step update update
step "headless: only the CLI's libraries, no Qt or X" headless_libraries
step "headless: lines, presets, PNG, JPEG; GIF refused" headless_run
step "apt-get install ./linewright_*.deb ${APT_EXTRA}" install_package
if [ "$(dpkg-query -W -f='${db:Status-Status}' linewright 2>/dev/null)" = installed ]; then
  step "libraries and Qt plugins resolve" linked_libraries
  step "linewright-cli --help" cli_help
  step "linewright-cli fonts" cli_fonts
  step "render the presets" render_presets
  step "render each image format, a custom font" render_probes
  step "apt-get install qpdf" apt_step install-qpdf install -y --no-install-recommends qpdf
  step "qpdf --check every PDF" check_pdfs
  step "apt-get install xvfb xauth x11-utils x11-apps" apt_step install-xvfb install -y --no-install-recommends xvfb xauth x11-utils x11-apps
  step "linewright under xvfb-run (xcb, ${WINDOW_SECONDS} s)" start_window
  step "dpkg -L linewright | head" list_files
  step "apt-get remove linewright" remove_package
fi
exit $((failures > 0))
INSIDE

# --- The run ---------------------------------------------------------------------------------
echo "== chroot run in a private mount namespace"
start=$SECONDS
status=0
nice -n 10 unshare --mount --propagation private -- bash "$0" --mounted-stage "$chroot_dir" "$archives" || status=$?
run_seconds=$((SECONDS - start))

remove_tree "$out"
mkdir -p "$out"
cp -a "$chroot_dir/tmp/check/." "$out/" 2>/dev/null || true
if [ -f "$out/window.xwd" ] && command -v ffmpeg >/dev/null; then
  ffmpeg -hide_banner -loglevel error -y -i "$out/window.xwd" "$out/window.png" || true
fi

echo
echo "== summary"
printf '%-52s %-7s %7s\n' "debootstrap (minbase $SUITE)" ok "$bootstrap_seconds"
cat "$chroot_dir/root/summary.txt" 2>/dev/null || echo "(no steps ran inside the chroot)"
echo "chroot run: $run_seconds s; logs, templates and PDFs: $out"
if [ "$status" -ne 0 ] || grep -q FAILED "$chroot_dir/root/summary.txt" 2>/dev/null; then
  echo "RESULT: FAILED"
  exit 1
fi
echo "RESULT: all steps passed"
