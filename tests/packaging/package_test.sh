#!/usr/bin/env bash
# The Debian package, proved from the outside: cpack makes it from this build, dpkg-deb unpacks
# it into a scratch folder, and the unpacked programs run from there with the source and build
# folders out of reach (hidden behind an empty mount where the system allows it, and in any
# case named nowhere in the programs). Every built-in preset and a page in every custom font
# are rendered and checked with qpdf and poppler.
#   package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$(cd "$1" && pwd -P)"
build_dir="$(cd "$2" && pwd -P)"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/linewright-package-test.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
step() { echo "== $*"; }

case "$scratch/" in
  "$source_dir/"* | "$build_dir/"*) echo "the scratch folder $scratch lies inside the tree" >&2; exit 1 ;;
esac

step "cpack"
start=$SECONDS
# cpack's own staging goes to the scratch folder too, so the build folder is left as it was.
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "cpack failed" >&2
  exit 1
fi
echo "packed in $((SECONDS - start)) s"
debs=("$scratch"/pkg/linewright_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one linewright_*.deb, got: ${debs[*]}" >&2; exit 1; }
deb="${debs[0]}"
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"

step "control fields"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = linewright ] || fail "Package is '$(field Package)'"
[[ "$(field Version)" =~ ^[0-9][0-9A-Za-z.+~]*-[0-9]+$ ]] || fail "Version '$(field Version)' is not upstream-revision"
depends="$(field Depends)"
# The libraries the programs link, as dpkg-shlibdeps names them on Debian 12.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6multimedia6 \
  libqt6pdf6 libqt6printsupport6 libqrencode4 libharfbuzz0b libharfbuzz-subset0 libfribidi0 \
  librlottie0-1 libzxing2 zlib1g libcups2; do
  [[ ", $depends," == *", $lib"[\ ,]* ]] || fail "Depends lacks $lib: $depends"
done
[[ "$depends" == *"("*">="* ]] || fail "Depends carries no versions, so it was not made by dpkg-shlibdeps: $depends"
# What Qt loads at run time without a library naming it: GStreamer's base elements (Qt's media
# player crashes while it is made without them) and the image format plug-ins (WebP pictures).
for pkg in gstreamer1.0-plugins-base qt6-image-formats-plugins; do
  [[ ", $depends," == *", $pkg,"* ]] || fail "Depends lacks $pkg: $depends"
done

step "unpack"
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
custom_fonts=$(find "$source_dir/resources/fonts" -maxdepth 1 -name '*.ttf' | wc -l)
[ "$custom_fonts" -gt 0 ] || { echo "no fonts in resources/fonts: run scripts/fetch-fonts.sh" >&2; exit 1; }
for f in usr/bin/linewright usr/bin/linewright-cli \
  usr/share/linewright/media/intro.mp4 usr/share/linewright/media/startup-splash.wav \
  usr/share/linewright/media/splash-orb.json usr/share/linewright/media/linewright-logo.png \
  usr/share/linewright/icons/linewright-128.png usr/share/applications/linewright.desktop \
  usr/share/icons/hicolor/scalable/apps/linewright.svg usr/share/doc/linewright/copyright \
  usr/share/mime/packages/linewright.xml \
  usr/share/icons/hicolor/scalable/mimetypes/application-x-linewright-template.svg \
  usr/share/doc/linewright/changelog.Debian.gz usr/share/man/man1/linewright.1.gz \
  usr/share/man/man1/linewright-cli.1.gz usr/lib/linewright/liblinewright_gui_imaging.so; do
  [ -f "$root/$f" ] || fail "missing $f"
done
[ "$(find "$root/usr/share/linewright/fonts" -name '*.ttf' | wc -l)" -eq "$custom_fonts" ] ||
  fail "usr/share/linewright/fonts does not hold the $custom_fonts fonts of resources/fonts"
[ "$(find "$root/usr/share/doc/linewright/fonts" -name '*.txt' | wc -l)" -eq "$custom_fonts" ] ||
  fail "usr/share/doc/linewright/fonts does not hold one licence per font"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no metainfo file"
links="$(find "$root" -type l)"
[ -z "$links" ] || fail "the package holds links: $links"
for size in 128 256 512; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/linewright.png"
  got="$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$png" 2>/dev/null || echo missing)"
  [ "$got" = "${size}x${size}" ] || fail "$png is $got"
done

step "desktop entry and metainfo"
desktop-file-validate "$root/usr/share/applications/linewright.desktop" | grep -v ': hint: ' || true
desktop-file-validate "$root/usr/share/applications/linewright.desktop" >/dev/null || fail "desktop-file-validate"
grep -qx 'Exec=linewright %f' "$root/usr/share/applications/linewright.desktop" || fail "Exec line"
grep -qx 'MimeType=application/x-linewright-template;' "$root/usr/share/applications/linewright.desktop" ||
  fail "the desktop entry must claim the template type only"
appstreamcli validate --no-net --pedantic "${metainfo[0]}" >"$scratch/appstream.txt" 2>&1 || fail "appstreamcli validate"
cat "$scratch/appstream.txt"
! grep -q '^[EW]: ' "$scratch/appstream.txt" || fail "appstreamcli has errors or warnings"

step "template files have a type of their own"
# The package's type description in a MIME database of its own, asked as a desktop asks (xdg-mime
# through gio): a file the program saved is a template, a plain JSON file and JSON that merely has
# a "version" member stay application/json.
mime_share="$scratch/mime-share"
mkdir -p "$mime_share/mime/packages"
cp "$root/usr/share/mime/packages/linewright.xml" "$mime_share/mime/packages/"
update-mime-database "$mime_share/mime" || fail "update-mime-database"
"$root/usr/bin/linewright-cli" preset basic -o "$scratch/letter.json" >/dev/null 2>&1 || fail "preset basic -o letter.json"
printf '{"name": "shopping", "items": ["tea", "paper"]}\n' >"$scratch/plain.json"
printf '{"version": "2.1", "data": {"template": false}}\n' >"$scratch/versioned.json"
filetype() { XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS="$mime_share:/usr/share" XDG_DATA_HOME="$scratch/no-home" xdg-mime query filetype "$1"; }
[ "$(filetype "$scratch/letter.json")" = application/x-linewright-template ] ||
  fail "a saved template is $(filetype "$scratch/letter.json")"
[ "$(filetype "$scratch/plain.json")" = application/json ] || fail "a plain JSON file is $(filetype "$scratch/plain.json")"
[ "$(filetype "$scratch/versioned.json")" = application/json ] ||
  fail "JSON with a version member is $(filetype "$scratch/versioned.json")"

step "no path of this tree in the programs"
for exe in "$root"/usr/bin/*; do
  if strings -a "$exe" | grep -F -e "$source_dir" -e "$build_dir" >"$scratch/paths.txt"; then
    fail "$(basename "$exe") names the tree: $(head -3 "$scratch/paths.txt" | tr '\n' ' ')"
  fi
  if readelf -d "$exe" | grep -E 'RPATH|RUNPATH'; then fail "$(basename "$exe") carries a library path"; fi
  if ldd "$exe" | grep -e 'not found' -e "$source_dir" -e "$build_dir"; then fail "$(basename "$exe") libraries"; fi
done

step "a headless command-line tool"
# No Qt library at all (nor ICU, which Qt Core brings): Qt Gui and what it pulls in (X11, OpenGL,
# D-Bus, fontconfig) come only with the picture module.
heavy="$(ldd "$root/usr/bin/linewright-cli" | grep -o -E 'lib(Qt6[A-Za-z]*|icu[a-z0-9]*|X11|xcb|GL|EGL|OpenGL|dbus-1|fontconfig)[^ ]*' || true)"
[ -z "$heavy" ] || fail "linewright-cli loads $(echo $heavy)"

# The run itself: a script of its own, so that it can run where the tree is hidden.
cat >"$scratch/run.sh" <<'RUN'
set -euo pipefail
root="$1"; work="$2"; failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
cli="$root/usr/bin/linewright-cli"
cd "$work"
# A bare environment: nothing in it points anywhere.
run() { env -i PATH=/usr/bin:/bin HOME="$work/home" QT_QPA_PLATFORM=offscreen NO_COLOR=1 LINEWRIGHT_LOG=warn "$@"; }
mkdir -p home

presets="$(run "$cli" presets | awk '{print $1}')"
[ "$(echo "$presets" | wc -l)" -ge 3 ] || fail "presets listed: $presets"
for name in $presets; do
  run "$cli" preset "$name" -o "$name.json" >/dev/null || { fail "preset $name"; continue; }
  run "$cli" render "$name.json" -o "$name.pdf" >"$name.log" 2>&1 || { fail "render $name: $(cat "$name.log")"; continue; }
  qpdf --check "$name.pdf" >/dev/null || fail "qpdf --check $name.pdf"
  [ "$(qpdf --show-npages "$name.pdf")" = 1 ] || fail "$name.pdf is not one page"
  echo "preset $name: $(stat -c %s "$name.pdf") bytes, qpdf clean"
done
grep -q "Contact Information" <(pdftotext spacious.pdf -) || fail "spacious.pdf lost its sample text"

# Every custom family, found in the installed font folder and embedded.
run "$cli" fonts >fonts.txt || fail "linewright-cli fonts: $(tail -2 fonts.txt)"
# Lines are "%-22s %-11s found PATH": the family is the first column, blanks and all.
families="$(grep ' found ' fonts.txt | cut -c1-22 | sed 's/ *$//')"
count=$(echo "$families" | grep -c .)
outside="$(grep ' found ' fonts.txt | grep -v -F " found $root/usr/share/linewright/fonts/" || true)"
[ -z "$outside" ] || fail "fonts found outside the package: $outside"
python3 - "$families" >fonts.json <<'PY'
import json, sys
families = [f for f in sys.argv[1].splitlines() if f]
texts = [{"text": f + " 0123", "font": f, "font_size": 9, "color": [0, 0, 0],
          "position": {"x": 0, "y": 250 - i * 5.5}} for i, f in enumerate(families)]
print(json.dumps({"version": "1.0", "template": {"lineSpacing": 10,
    "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20}, "textElements": texts}}))
PY
run "$cli" render fonts.json -o fonts.pdf >fonts.log 2>&1 || fail "render fonts.json: $(cat fonts.log)"
qpdf --check fonts.pdf >/dev/null || fail "qpdf --check fonts.pdf"
embedded=$(pdffonts fonts.pdf | awk 'NR > 2 && $(NF-4) == "yes"' | wc -l)
[ "$embedded" -eq "$count" ] || fail "fonts.pdf embeds $embedded fonts, the page uses $count"
echo "custom fonts: $count found in the package, $embedded embedded"

# A GIF picture and a vector logo: drawn by the picture module the tool loads from the package.
python3 - >module.json <<'PY'
import base64, json
# One blue pixel as a GIF: header, screen, two-colour table, image descriptor, LZW data, trailer.
gif = bytes.fromhex("474946383961010001008000001e78c8ffffff2c00000000010001000002024401003b")
svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">'
       '<rect width="20" height="20" fill="#c03020"/></svg>')
qr = {"type": "qr", "id": "q1", "position": {"x": 100, "y": 100},
      "options": {"data": "https://example.org", "size": 200, "foreground_color": [0, 0, 0],
                  "background_color": [255, 255, 255], "error_correction": "H", "shape": "square",
                  "logo_vectorized": True, "logo_vector_data": svg, "logo_size_ratio": 0.2}}
print(json.dumps({"version": "1.0", "template": {"lineSpacing": 10,
    "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20}, "qrCodeElements": [qr],
    "imageElements": [{"image_data_base64": base64.b64encode(gif).decode(), "width": 40, "height": None,
                       "position": {"x": 10, "y": 10}}]}}))
PY
run "$cli" render module.json -o module.pdf >module.log 2>&1 || fail "render module.json: $(cat module.log)"
qpdf --check module.pdf >/dev/null || fail "qpdf --check module.pdf"
[ "$(pdfimages -list module.pdf | awk 'NR > 2' | wc -l)" -ge 2 ] || fail "module.pdf lacks the picture or the logo"
echo "picture module: a GIF picture and a vector logo drawn"

# Text beyond the standard fonts' encoding falls back through the packaged chain.
python3 - >scripts.json <<'PY'
import json
texts = [{"text": t, "font": "Helvetica", "font_size": 12, "color": [0, 0, 0], "position": {"x": 0, "y": 250 - i * 10}}
         for i, t in enumerate(["Zażółć gęślą jaźń", "Привет, мир", "こんにちは世界", "Emoji 😀"])]
print(json.dumps({"version": "1.0", "template": {"lineSpacing": 10,
    "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20}, "textElements": texts}}, ensure_ascii=False))
PY
run "$cli" render scripts.json -o scripts.pdf >scripts.log 2>&1 || fail "render scripts.json: $(cat scripts.log)"
qpdf --check scripts.pdf >/dev/null || fail "qpdf --check scripts.pdf"
for want in "Zażółć gęślą jaźń" "Привет, мир" "こんにちは世界" "Emoji 😀"; do
  grep -qF "$want" <(pdftotext -enc UTF-8 scripts.pdf -) || fail "scripts.pdf lost \"$want\""
done
[ "$(pdffonts scripts.pdf | awk 'NR > 2 && $(NF-4) != "yes"' | wc -l)" -eq 0 ] || fail "scripts.pdf has a font not embedded"
echo "fallback chain: $(pdffonts scripts.pdf | awk 'NR > 2 {print $1}' | sed 's/^[A-Z]*+//' | sort -u | tr '\n' ' ')"

# The window program starts from the package and quits after its first frame.
if out="$(run timeout 120 env LINEWRIGHT_BENCH_T0=0 "$root/usr/bin/linewright" 2>&1)" &&
   grep -q '^first-frame-ms ' <<<"$out"; then
  echo "linewright: first frame drawn"
else
  fail "linewright did not draw its first frame: $out"
fi
exit $failures
RUN

step "run the unpacked programs from $scratch/work"
mkdir -p "$scratch/work"
hide=("$source_dir")
case "$build_dir/" in "$source_dir/"*) ;; *) hide+=("$build_dir") ;; esac
if unshare --mount --propagation private true 2>/dev/null; then
  mounts=""
  for d in "${hide[@]}"; do mounts+="mount -t tmpfs -o ro linewright-hidden '$d' && "; done
  echo "hiding ${hide[*]} behind empty mounts"
  unshare --mount --propagation private bash -c "${mounts} cd / && bash '$scratch/run.sh' '$root' '$scratch/work'" ||
    failures=$((failures + $?))
else
  echo "no mount namespace here: the tree stays in place (the programs name none of it, checked above)"
  bash "$scratch/run.sh" "$root" "$scratch/work" || failures=$((failures + $?))
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "package test passed"
