#!/usr/bin/env python3
"""Bring the program's new texts into the template and the 35 catalogs.

Usage: update_texts.py           add new texts to source-texts.pot and every catalog
       update_texts.py --check   only list the texts the template lacks (exit 1 if any)

The texts are found where they are written: xgettext reads the C++ sources for
the first argument of the translator's calls (TRANSLATOR_CALLS below: the
translator's own translateFrom and the screens' one-line helpers over it), the
titles of the rows layout files give lists, the desktop entry's translated keys
and the software centre's description. A text
the template holds is not added again, in any case: the translator finds a
text with case ignored.

Every text the template already holds stays, whether or not it is found: many
reach the translator from data rather than from a call with the text in it
(the weather service's condition names, tables a screen translates an entry
of), and no extraction sees those.

Texts that pass through the translator but stay English (names, symbols,
texts no catalog translates) are listed in english-only.pot beside the
catalogs; xgettext leaves them out.

New texts go at the end of the template, and msgmerge gives each catalog its
entries for them (with a fuzzy guess from a similar text where it finds one);
they go at the end of the catalog, so its entries keep their search order. An
empty or fuzzy entry shows the English text until a translator fills it
(merge_translations.py --missing lists them).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

from merge_translations import DEFAULT_CATALOGS, po_quote, read_catalog

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", ".."))

TRANSLATOR_CALLS = [
    "translateFrom",
    "translated",
    "translate",
    "tr",
    "t",
    "capitalizedTranslation",
    "inInterfaceLanguage",
]
DESKTOP_KEYS = ["Name", "GenericName", "Comment", "Keywords", "X-Geoclue-Reason"]


def program_sources():
    """The program's C++ files: tests and their helpers are left out."""
    found = []
    for folder, dirs, files in os.walk(os.path.join(TOP, "src")):
        dirs[:] = sorted(d for d in dirs if d not in ("testing", "generator"))
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            if name.endswith("_test.cpp") or "TestSupport" in name:
                continue
            found.append(os.path.relpath(os.path.join(folder, name), TOP))
    return found


def run(command):
    result = subprocess.run(command, cwd=TOP, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(" ".join(command[:1]) + " failed:\n" + result.stderr)
    return result


def extract(work, catalogs):
    """The texts written in the program, in the order xgettext finds them."""
    exclude = ["-x", os.path.join(catalogs, "english-only.pot")]
    common = ["xgettext", "--from-code=UTF-8", "--no-wrap", "--no-location"] + exclude
    listing = os.path.join(work, "sources.txt")
    with open(listing, "w", encoding="utf-8") as f:
        f.write("\n".join(program_sources()) + "\n")
    outputs = []
    code = os.path.join(work, "code.pot")
    run(common + ["--language=C++", "-k"] + ["-k" + name for name in TRANSLATOR_CALLS]
        + ["--files-from=" + listing, "-o", code])
    outputs.append(code)
    desktop = os.path.join(TOP, "assets", "desktop")
    for name in sorted(os.listdir(desktop)):
        path = os.path.join(desktop, name)
        out = os.path.join(work, name + ".pot")
        if name.endswith(".desktop"):
            run(common + ["--language=Desktop", "-k"] + ["-k" + key for key in DESKTOP_KEYS] + ["-o", out, path])
        elif name.endswith(".metainfo.xml"):
            run(common + ["-o", out, path])
        else:
            continue
        outputs.append(out)
    texts = []
    for text in layout_texts():
        if text not in texts:
            texts.append(text)
    for path in outputs:
        if not os.path.exists(path):  # xgettext writes nothing when it finds nothing
            continue
        for entry in read_catalog(path):
            if entry.msgid and entry.msgid not in texts:
                texts.append(entry.msgid)
    return texts


def layout_texts():
    """The titles of the rows layout files give lists (their "rows"): the list
    shows each through the translator."""
    found = []

    def walk(node):
        if isinstance(node, dict):
            for row in node.get("rows", []) if isinstance(node.get("rows"), list) else []:
                if isinstance(row, dict) and isinstance(row.get("title"), str) and row["title"] not in found:
                    found.append(row["title"])
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    layouts = os.path.join(TOP, "assets", "layouts")
    for name in sorted(os.listdir(layouts)):
        if name.endswith(".json"):
            with open(os.path.join(layouts, name), encoding="utf-8") as f:
                walk(json.load(f))
    return found


def template_texts(path):
    return [entry.msgid for entry in read_catalog(path) if entry.msgid]


def append_entries(path, blocks):
    with open(path, encoding="utf-8") as f:
        text = f.read().rstrip("\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n\n" + "\n\n".join(blocks) + "\n")


def merged_entries(catalog, template, work, wanted):
    """msgmerge's entries for the wanted texts, as the catalog should hold them."""
    out = os.path.join(work, os.path.basename(catalog))
    run(["msgmerge", "--quiet", "--no-wrap", "--no-location", "-o", out, catalog, template])
    blocks = {}
    for entry in read_catalog(out):
        if entry.msgid in wanted and entry.context is None:
            lines = [l for l in entry.lines if not l.startswith(("#~", "#|", "#:"))]
            blocks[entry.msgid] = "\n".join(lines)
    return [blocks.get(text, "msgid " + po_quote(text) + '\nmsgstr ""') for text in wanted]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only list the texts the template lacks")
    parser.add_argument("--catalogs", default=DEFAULT_CATALOGS)
    args = parser.parse_args()
    template = os.path.join(args.catalogs, "source-texts.pot")

    with tempfile.TemporaryDirectory() as work:
        held = template_texts(template)
        folded = {text.lower() for text in held}
        new = [text for text in extract(work, args.catalogs) if text.lower() not in folded]
        if args.check:
            for text in new:
                print("not in source-texts.pot: " + po_quote(text))
            if new:
                print("update_texts.py: run tools/i18n/update_texts.py and translate the new entries", file=sys.stderr)
            return 1 if new else 0
        if not new:
            print("update_texts.py: the template holds every text")
            return 0
        append_entries(template, ["msgid " + po_quote(text) + '\nmsgstr ""' for text in new])
        for name in sorted(os.listdir(args.catalogs)):
            if name.endswith(".po"):
                catalog = os.path.join(args.catalogs, name)
                append_entries(catalog, merged_entries(catalog, template, work, new))
        for text in new:
            print("new: " + po_quote(text))
        print("update_texts.py: %d new texts; translate them in every catalog" % len(new))
    return 0


if __name__ == "__main__":
    sys.exit(main())
