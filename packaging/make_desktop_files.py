#!/usr/bin/env python3
"""Writes the desktop entry and the AppStream metainfo file from the ten interface catalogues.

The name, the one-line comment (the start screen's tagline) and the description (the about
dialog's two paragraphs) are the catalogues' own words, so the launcher says what the program
says. The generic name has no catalogue text of its own; its translations live here.
"""
import argparse
import json
import pathlib
import sys
import time
from xml.sax.saxutils import escape, quoteattr

SOURCE_LANGUAGE = "en"

# A short noun phrase for menus ("Web Browser" style), in the catalogues' own terms for
# "letter" and "template".
GENERIC_NAMES = {
    "en": "Letter Template Designer",
    "ar": "مصمم قوالب الرسائل",
    "de": "Briefvorlagen-Designer",
    "es": "Diseñador de plantillas de cartas",
    "fi": "Kirjemallien suunnittelusovellus",
    "fr": "Concepteur de modèles de lettres",
    "ja": "便箋テンプレート作成アプリ",
    "pl": "Projektant szablonów listów",
    "ru": "Конструктор шаблонов писем",
    "sv": "Designverktyg för brevmallar",
}

KEYWORDS = "letter;template;writing paper;ruled lines;QR code;PDF;"

# The type of template files: JSON whose first members are "version" and the "template" object,
# as the program writes them (a "template" that is not an object is someone else's JSON). The *.json glob weighs less than application/json's, so a JSON file is ours
# only when its content says so.
TEMPLATE_MIME_TYPE = "application/x-linewright-template"
TEMPLATE_ICON = "application-x-linewright-template"


def lookup(catalogue, dotted):
    value = catalogue
    for part in dotted.split("."):
        value = value[part]
    if not isinstance(value, str) or not value.strip():
        raise KeyError(dotted)
    return value


def one_line(text):
    # A desktop entry value is one line; the catalogues hold none with a line break, but be sure.
    return " ".join(text.split())


def read_catalogues(folder):
    catalogues = {}
    for path in sorted(pathlib.Path(folder).glob("*/translation.json")):
        with open(path, encoding="utf-8") as f:
            catalogues[path.parent.name] = json.load(f)
    missing = sorted(set(GENERIC_NAMES) - set(catalogues))
    if missing:
        sys.exit("make_desktop_files: no catalogue for " + ", ".join(missing))
    extra = sorted(set(catalogues) - set(GENERIC_NAMES))
    if extra:
        sys.exit("make_desktop_files: no generic name for " + ", ".join(extra))
    return catalogues


def localized(catalogues, key):
    """(language, text) for the source language first, then every other language in order."""
    order = [SOURCE_LANGUAGE] + [code for code in catalogues if code != SOURCE_LANGUAGE]
    return [(code, one_line(lookup(catalogues[code], key))) for code in order]


def entry_lines(field, pairs):
    lines = []
    source = pairs[0][1]
    lines.append(f"{field}={source}")
    for code, text in pairs[1:]:
        if text != source:
            lines.append(f"{field}[{code}]={text}")
    return lines


def desktop_entry(catalogues):
    generic = [(SOURCE_LANGUAGE, GENERIC_NAMES[SOURCE_LANGUAGE])] + [
        (code, GENERIC_NAMES[code]) for code in catalogues if code != SOURCE_LANGUAGE]
    lines = ["[Desktop Entry]", "Type=Application"]
    lines += entry_lines("Name", localized(catalogues, "app.aboutDialog.appName"))
    lines += entry_lines("GenericName", generic)
    lines += entry_lines("Comment", localized(catalogues, "startScreen.tagline"))
    lines += [
        "Icon=linewright",
        "TryExec=linewright",
        "Exec=linewright %f",
        "Terminal=false",
        "Categories=Office;Graphics;",
        # Only our own template type: a file manager offers the program for template files, not
        # for every JSON file (see mime_info below).
        f"MimeType={TEMPLATE_MIME_TYPE};",
        f"Keywords={KEYWORDS}",
        "StartupNotify=true",
    ]
    return "\n".join(lines) + "\n"


def xml_lang(code):
    return "" if code == SOURCE_LANGUAGE else f" xml:lang={quoteattr(code)}"


def metainfo(catalogues, app_id, homepage, desktop_id, version, epoch):
    names = localized(catalogues, "app.aboutDialog.appName")
    first = localized(catalogues, "app.aboutDialog.description")
    second = localized(catalogues, "app.aboutDialog.additionalInfo")
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Made by packaging/make_desktop_files.py from the interface catalogues. -->",
           '<component type="desktop-application">',
           f"  <id>{escape(app_id)}</id>",
           "  <metadata_license>FSFAP</metadata_license>",
           f"  <name>{escape(names[0][1])}</name>"]
    for code, text in names[1:]:
        if text != names[0][1]:
            out.append(f"  <name{xml_lang(code)}>{escape(text)}</name>")
    for code, text in [(SOURCE_LANGUAGE, GENERIC_NAMES[SOURCE_LANGUAGE])] + [
            (c, GENERIC_NAMES[c]) for c in catalogues if c != SOURCE_LANGUAGE]:
        out.append(f"  <summary{xml_lang(code)}>{escape(text)}</summary>")
    out.append("  <description>")
    for (code, a), (_, b) in zip(first, second):
        out.append(f"    <p{xml_lang(code)}>{escape(a)}</p>")
        out.append(f"    <p{xml_lang(code)}>{escape(b)}</p>")
    out += ["  </description>",
            f'  <launchable type="desktop-id">{escape(desktop_id)}</launchable>',
            f'  <url type="homepage">{escape(homepage)}</url>',
            "  <developer_name>Linewright developers</developer_name>",
            "  <categories>",
            "    <category>Office</category>",
            "    <category>Graphics</category>",
            "  </categories>",
            "  <provides>",
            "    <binary>linewright</binary>",
            "    <binary>linewright-cli</binary>",
            "  </provides>",
            "  <releases>",
            f'    <release version={quoteattr(version)} date="{time.strftime("%Y-%m-%d", time.gmtime(epoch))}"'
            f' type="{"development" if "-" in version else "stable"}"/>',
            "  </releases>",
            '  <content_rating type="oars-1.1"/>',
            "</component>"]
    return "\n".join(out) + "\n"


def mime_info(catalogues):
    comments = localized(catalogues, "fileDialogs.templateFilter")
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Made by packaging/make_desktop_files.py from the interface catalogues. -->",
           '<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">',
           f"  <mime-type type={quoteattr(TEMPLATE_MIME_TYPE)}>"]
    for code, text in comments:
        out.append(f"    <comment{xml_lang(code)}>{escape(text)}</comment>")
    out += ['    <sub-class-of type="application/json"/>',
            f"    <icon name={quoteattr(TEMPLATE_ICON)}/>",
            f"    <generic-icon name={quoteattr(TEMPLATE_ICON)}/>",
            '    <glob pattern="*.json" weight="40"/>',
            '    <magic priority="80">',
            '      <match type="string" value="&quot;version&quot;" offset="0:64">',
            '        <match type="string" value="&quot;template&quot;: {" offset="0:256"/>',
            '        <match type="string" value="&quot;template&quot;:{" offset="0:256"/>',
            "      </match>",
            "    </magic>",
            "  </mime-type>",
            "</mime-info>"]
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--locales", required=True, help="folder holding <code>/translation.json")
    parser.add_argument("--desktop", required=True, help="desktop entry to write")
    parser.add_argument("--metainfo", required=True, help="metainfo file to write")
    parser.add_argument("--mime", required=True, help="shared-mime-info description of template files to write")
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--homepage", required=True)
    parser.add_argument("--version", required=True, help="the version users see, 0.5.0-beta.1")
    parser.add_argument("--epoch", required=True, type=int, help="the sources' date, seconds since 1970")
    args = parser.parse_args()
    catalogues = read_catalogues(args.locales)
    desktop = pathlib.Path(args.desktop)
    desktop.write_text(desktop_entry(catalogues), encoding="utf-8")
    pathlib.Path(args.metainfo).write_text(
        metainfo(catalogues, args.app_id, args.homepage, desktop.name, args.version, args.epoch), encoding="utf-8")
    pathlib.Path(args.mime).write_text(mime_info(catalogues), encoding="utf-8")


if __name__ == "__main__":
    main()
