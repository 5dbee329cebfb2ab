#!/usr/bin/env python3
"""Fill the empty entries of the translation catalogs from translators' TSV files.

Usage: merge_translations.py [--catalogs DIR] FILE.tsv...
       merge_translations.py --counts [--catalogs DIR]
       merge_translations.py --missing CODE [--catalogs DIR] > CODE.tsv

Each TSV file is named after its catalog (de.tsv fills de.po) and holds one
"english<TAB>translation" pair a line; a tab, a line break or a backslash inside
a text is written \\t, \\n or \\\\. Only entries whose msgstr is still empty are
filled: translations already in a catalog are kept as they stand, entries with a
msgctxt (later repeats of a text) and fuzzy entries are left alone. A text of
source-texts.pot that a catalog does not hold yet is added at its end, so a
catalog keeps its order and never holds a msgid twice.
--missing prints the texts a catalog does not translate yet, one
"english<TAB>" line each, for a translator to complete.
--counts prints how many texts each catalog translates; --check-scripts reports
translations that do not use their language's script.
"""
import argparse
import os
import re
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CATALOGS = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "i18n"))
CONVERSION = re.compile(r"%\d*(?:\.\d*)?l*[dfs@iux]")


def unescape_tsv(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in "tn\\":
            out.append({"t": "\t", "n": "\n", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def po_unquote(literal):
    body = literal.strip()
    if len(body) < 2 or body[0] != '"' or body[-1] != '"':
        raise ValueError("not a quoted string: " + literal)
    body = body[1:-1]
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    out, i = [], 0
    while i < len(body):
        if body[i] == "\\" and i + 1 < len(body):
            out.append(escapes.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(body[i])
            i += 1
    return "".join(out)


def po_quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return '"' + escaped + '"'


def placeholders(text):
    found, i = [], 0
    while i < len(text):
        if text[i] == "%":
            if text[i + 1 : i + 2] == "%":
                i += 2
                continue
            match = CONVERSION.match(text, i)
            if match:
                found.append(match.group())
                i = match.end()
                continue
        i += 1
    return found


def placeholders_fit(english, translation):
    available, next_index = placeholders(english), 0
    for used in placeholders(translation):
        while next_index < len(available) and available[next_index] != used:
            next_index += 1
        if next_index == len(available):
            return False
        next_index += 1
    return True


class Entry:
    """One catalog entry: its lines, and where its msgstr lines stand."""

    def __init__(self, lines):
        self.lines = lines
        self.context = None
        self.msgid = None
        self.msgstr = None
        self.fuzzy = any(l.startswith("#,") and "fuzzy" in l for l in lines)
        self.msgstr_span = None
        keyword, start, parts = None, 0, []
        for index, line in enumerate(lines + ["#end"]):
            if line.startswith('"') and keyword:
                parts.append(po_unquote(line))
                continue
            if keyword:
                self._store(keyword, "".join(parts), start, index)
                keyword = None
            for name in ("msgctxt", "msgid", "msgstr"):
                if line.startswith(name + " "):
                    keyword, start, parts = name, index, [po_unquote(line[len(name) + 1 :])]

    def _store(self, keyword, value, start, end):
        if keyword == "msgctxt":
            self.context = value
        elif keyword == "msgid":
            self.msgid = value
        else:
            self.msgstr = value
            self.msgstr_span = (start, end)

    def fillable(self):
        return bool(self.msgid) and self.context is None and not self.fuzzy and self.msgstr == ""

    def fill(self, translation):
        start, end = self.msgstr_span
        self.lines[start:end] = ["msgstr " + po_quote(translation)]
        self.msgstr = translation


def read_catalog(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    blocks = text.rstrip("\n").split("\n\n")
    return [Entry(block.split("\n")) for block in blocks]


def write_catalog(path, entries):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n\n".join("\n".join(e.lines) for e in entries) + "\n")


def read_tsv(path):
    pairs = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line:
                continue
            if line.count("\t") != 1:
                raise SystemExit(f"{path}:{number}: expected english<TAB>translation")
            english, translation = line.split("\t")
            pairs.append((number, unescape_tsv(english), unescape_tsv(translation)))
    return pairs


def source_texts(catalogs):
    return [e.msgid for e in read_catalog(os.path.join(catalogs, "source-texts.pot")) if e.msgid and e.context is None]


def escape_tsv(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def missing(catalogs, code):
    entries = read_catalog(os.path.join(catalogs, code + ".po"))
    translated = {e.msgid for e in entries if e.msgid and e.msgstr and not e.fuzzy}
    for english in source_texts(catalogs):
        if english not in translated:
            print(escape_tsv(english) + "\t")


def merge(catalogs, tsv_path):
    code = os.path.splitext(os.path.basename(tsv_path))[0]
    po_path = os.path.join(catalogs, code + ".po")
    entries = read_catalog(po_path)
    by_id = {}
    for entry in entries:
        if entry.msgid and entry.context is None:
            by_id.setdefault(entry.msgid, entry)
    sources = set(source_texts(catalogs))
    filled = kept = 0
    problems = []
    for number, english, translation in read_tsv(tsv_path):
        entry = by_id.get(english)
        if entry is None and english in sources and translation:
            entry = Entry(["msgid " + po_quote(english), 'msgstr ""'])
            entries.append(entry)
            by_id[english] = entry
        if entry is None:
            problems.append(f"{tsv_path}:{number}: not a text of source-texts.pot: {english!r}")
        elif not translation:
            continue
        elif not placeholders_fit(english, translation):
            problems.append(f"{tsv_path}:{number}: placeholders do not fit: {translation!r}")
        elif entry.fillable():
            entry.fill(translation)
            filled += 1
        else:
            kept += 1
    if problems:
        raise SystemExit("\n".join(problems))
    write_catalog(po_path, entries)
    print(f"{code}.po: filled {filled}, kept {kept} existing translations")


def counts(catalogs):
    for name in sorted(os.listdir(catalogs)):
        if not name.endswith(".po"):
            continue
        entries = read_catalog(os.path.join(catalogs, name))
        texts = [e for e in entries if e.msgid and e.msgstr and not e.fuzzy]
        distinct = {e.msgid.lower() for e in texts}
        same = sum(1 for e in texts if e.msgid == e.msgstr)
        print(f"{name[:-3]:3} {len(texts):5} pairs {len(distinct):5} distinct (case ignored) {same:4} same as English")


# The script each catalog writes in; Latin letters are allowed everywhere for
# unit symbols, product names and codes such as Wi-Fi, hPa or NOAA.
SCRIPTS = {
    "ru": "CYRILLIC", "uk": "CYRILLIC", "bg": "CYRILLIC", "sr": "CYRILLIC", "mn": "CYRILLIC",
    "el": "GREEK", "ar": "ARABIC", "fa": "ARABIC", "he": "HEBREW", "ka": "GEORGIAN", "th": "THAI",
    "zh": "CJK", "ja": "CJK", "ko": "HANGUL",
}
CJK_NAMES = ("CJK", "HIRAGANA", "KATAKANA", "IDEOGRAPHIC")


def script_of(char):
    name = unicodedata.name(char, "")
    if name.startswith(CJK_NAMES):
        return "CJK"
    return name.split(" ")[0] if name else ""


def check_scripts(catalogs):
    problems = 0
    for name in sorted(os.listdir(catalogs)):
        if not name.endswith(".po"):
            continue
        code = name[:-3]
        expected = SCRIPTS.get(code, "LATIN")
        for entry in read_catalog(os.path.join(catalogs, name)):
            if not entry.msgid or not entry.msgstr or entry.msgstr == entry.msgid:
                continue
            scripts = {script_of(c) for c in entry.msgstr if c.isalpha()}
            foreign = scripts - {expected, "LATIN", "MODIFIER"}
            if code == "ko":
                foreign -= {"CJK"}
            if foreign:
                print(f"{code}: {entry.msgid!r} -> {entry.msgstr!r} uses {sorted(scripts)}")
                problems += 1
    print(f"{problems} translations outside their script")
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalogs", default=DEFAULT_CATALOGS)
    parser.add_argument("--counts", action="store_true")
    parser.add_argument("--check-scripts", action="store_true")
    parser.add_argument("--missing", metavar="CODE")
    parser.add_argument("tsv", nargs="*")
    args = parser.parse_args()
    if args.missing:
        missing(args.catalogs, args.missing)
        return 0
    for path in args.tsv:
        merge(args.catalogs, path)
    if args.check_scripts:
        return check_scripts(args.catalogs)
    if args.counts or not args.tsv:
        counts(args.catalogs)


if __name__ == "__main__":
    sys.exit(main())
