#!/usr/bin/env python3
"""Writes what a Debian package keeps in /usr/share/doc/linewright/: the machine-readable
copyright file (the program and every font of the font set with its notice and licence) and
the compressed changelog; also compresses man pages. Output is byte-for-byte reproducible.

  make_debian_docs.py copyright --fonts DIR --licenses DIR --homepage URL --out FILE
  make_debian_docs.py changelog --version V --maintainer "Name <mail>" --epoch S --out FILE.gz
  make_debian_docs.py gzip IN OUT.gz
"""
import argparse
import gzip
import pathlib
import struct
import sys
import time

FONT_FOLDER = "usr/share/linewright/fonts"
OFL_NOTICE_END = "This Font Software is licensed under the SIL Open Font License"


def gzip_bytes(data):
    # mtime 0 and no file name: the same input always gives the same bytes.
    return gzip.compress(data, compresslevel=9, mtime=0)


def font_copyright_from_name_table(path):
    """The font's own copyright notice (name id 0, Windows Unicode first); "" when absent."""
    data = pathlib.Path(path).read_bytes()
    if len(data) < 12:
        return ""
    (count,) = struct.unpack_from(">H", data, 4)
    for i in range(count):
        entry = 12 + 16 * i
        if entry + 16 > len(data):
            return ""
        tag, _, offset, _ = struct.unpack_from(">4sIII", data, entry)
        if tag != b"name":
            continue
        _, records, strings = struct.unpack_from(">HHH", data, offset)
        found = {}
        for r in range(records):
            platform, encoding, _, name_id, length, start = struct.unpack_from(
                ">HHHHHH", data, offset + 6 + 12 * r)
            if name_id != 0:
                continue
            raw = data[offset + strings + start: offset + strings + start + length]
            text = raw.decode("utf-16-be", "replace") if platform in (0, 3) else raw.decode("latin-1")
            found.setdefault(platform, text)
        for platform in (3, 0, 1):
            if platform in found:
                return found[platform].strip()
    return ""


def notice_and_licence(licence_file):
    """(copyright notice lines, licence short name) read from a font's licence file."""
    lines = licence_file.read_text(encoding="utf-8").splitlines()
    if any("UBUNTU FONT LICENCE" in line for line in lines[:5]):
        return [], "Ubuntu-font-1.0"
    notice = []
    for line in lines:
        if line.startswith(OFL_NOTICE_END):
            break
        if line.strip():
            notice.append(line.strip())
    return notice, "OFL-1.1"


def licence_text(licence_file, short_name):
    lines = licence_file.read_text(encoding="utf-8").splitlines()
    if short_name == "OFL-1.1":
        # The licence proper starts at its title block, after the family's own notice.
        start = next(i for i, line in enumerate(lines) if line.startswith("SIL OPEN FONT LICENSE")) - 1
        lines = lines[start:]
    while lines and not lines[-1].strip():
        lines.pop()
    return lines


def dep5_block(lines):
    """A multi-line DEP-5 value: every line indented, empty lines written as " .". """
    return "\n".join(" " + line if line.strip() else " ." for line in lines)


def write_copyright(args):
    fonts = pathlib.Path(args.fonts)
    licences = pathlib.Path(args.licenses)
    paragraphs = [
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "Upstream-Name: Linewright\n"
        f"Source: {args.homepage}\n"
        "Comment: The fonts for PDF text come from the @expo-google-fonts packages of the npm\n"
        " registry, Liberation Sans, Serif and Mono from Debian's fonts-liberation2; each\n"
        " file's licence is also in /usr/share/doc/linewright/fonts/.",
        "Files: *\n"
        "Copyright: the Linewright developers\n"
        "License: Linewright\n"
        " No licence for Linewright itself has been chosen yet; until one is, its\n"
        " developers reserve all rights. The start-up media and the icons are made\n"
        " by the build from the program's own sources."]
    used = {}
    ttfs = sorted(fonts.glob("*.ttf"))
    if not ttfs:
        sys.exit(f"make_debian_docs: no fonts in {fonts}: run scripts/fetch-fonts.sh")
    for ttf in ttfs:
        licence_file = licences / (ttf.stem + ".txt")
        if not licence_file.is_file():
            sys.exit(f"make_debian_docs: no licence file for {ttf.name} in {licences}")
        notice, short_name = notice_and_licence(licence_file)
        if not notice:
            # The font's notice may go on to name its licence, which the License field says.
            own = font_copyright_from_name_table(ttf).split("Licensed under")[0].strip()
            notice = [own or "the font's authors"]
        used.setdefault(short_name, licence_file)
        paragraphs.append(f"Files: {FONT_FOLDER}/{ttf.name}\n"
                          f"Copyright: {dep5_block(notice)[1:]}\n"
                          f"License: {short_name}")
    for short_name, licence_file in sorted(used.items()):
        paragraphs.append(f"License: {short_name}\n" + dep5_block(licence_text(licence_file, short_name)))
    pathlib.Path(args.out).write_text("\n\n".join(paragraphs) + "\n", encoding="utf-8")


def write_changelog(args):
    date = time.strftime("%a, %d %b %Y %H:%M:%S +0000", time.gmtime(int(args.epoch)))
    text = (f"linewright ({args.version}) unstable; urgency=medium\n\n"
            "  * Package built from the Linewright sources.\n\n"
            f" -- {args.maintainer}  {date}\n")
    pathlib.Path(args.out).write_bytes(gzip_bytes(text.encode("utf-8")))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="what", required=True)
    c = sub.add_parser("copyright")
    c.add_argument("--fonts", required=True)
    c.add_argument("--licenses", required=True)
    c.add_argument("--homepage", required=True)
    c.add_argument("--out", required=True)
    l = sub.add_parser("changelog")
    l.add_argument("--version", required=True)
    l.add_argument("--maintainer", required=True)
    l.add_argument("--epoch", required=True)
    l.add_argument("--out", required=True)
    g = sub.add_parser("gzip")
    g.add_argument("input")
    g.add_argument("out")
    args = parser.parse_args()
    if args.what == "copyright":
        write_copyright(args)
    elif args.what == "changelog":
        write_changelog(args)
    else:
        pathlib.Path(args.out).write_bytes(gzip_bytes(pathlib.Path(args.input).read_bytes()))


if __name__ == "__main__":
    main()
