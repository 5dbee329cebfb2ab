#!/usr/bin/env python3
"""Seeds the translation catalogs under assets/i18n/ from a Markdown reference.

The reference document lists, under three headings, the language code map
(a table with the columns code | language | LCID), the table rows (a table
with the columns index | LCID | language | ...), the sample pairs (a table
whose first column is "English text", one further column per language) and
the English source texts (a bullet list of quoted texts).

It writes:
  source-texts.pot  every English source text once, in table order;
  rows.txt          one line per table row, in row order: code LCID language;
  <code>.po         one catalog per row: every source text as msgid, in row
                    order, with its known translation or an empty msgstr.

A catalog's entry order is the order the translator searches in: the first
entry whose English text matches (case ignored) answers. A text that a row
translates twice gets a second entry with a msgctxt, so that the catalog stays
valid for the gettext tools.

Only the standard library is used. Run it once to start the catalogs; after
that the catalogs are edited by hand (or by the usual gettext tools).
"""

import argparse
import os
import sys

# Pairs that the starter catalogs hold beyond the sample table, with the
# position each must take within its row so that the first-match rule picks
# the intended translation.
#   (code, english, translation, context, before)
# "before" names an English text that the entry must precede (None: keep the
# text's own place, or append it at the end when it has a context).
EXTRA_PAIRS = [
    ("de", "Calm", "windstill", None, "calm"),
    ("de", "CALM", "Windstill", None, None),
    ("ru", "Sun", "солнечно", "weather condition", None),
    ("fr", "Now", "Maintenant", "time of day", None),
]


def read_sections(path):
    sections = {}
    title = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("# "):
                title = line[2:].split(":", 1)[-1].strip()
                sections[title] = []
            elif title is not None:
                sections[title].append(line)
    return sections


def unquote(cell):
    cell = cell.strip()
    if len(cell) >= 2 and cell[0] == '"' and cell[-1] == '"':
        return cell[1:-1]
    return cell


def tables(lines):
    """Yields every Markdown table of the lines as a list of cell lists."""
    current = []
    for line in lines + [""]:
        if line.startswith("|"):
            cells = [c for c in line.strip().strip("|").split("|")]
            if all(set(c.strip()) <= set("-: ") for c in cells):
                continue
            current.append(cells)
        elif current:
            yield current
            current = []


def find_table(lines, first_header):
    for table in tables(lines):
        if table[0][0].strip() == first_header:
            return table
    sys.exit(f"no table starting with '{first_header}'")


# Invisible characters at a text's ends are spelled out after the quotes.
REMARKS = {
    "followed by a line break": lambda text: text + "\n",
    "preceded by a tab character": lambda text: "\t" + text,
}


def source_texts(lines):
    texts = []
    for line in lines:
        if not line.startswith('- "'):
            continue
        body = line[2:]
        end = body.rfind('"')
        text, remark = body[1:end], body[end + 1:].strip()
        if remark and remark not in REMARKS:
            sys.exit(f"unknown remark: {line}")
        texts.append(REMARKS[remark](text) if remark else text)
    return texts


def po_quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return f'"{escaped}"'


def header(language_name, code, lcid):
    if code:
        intro = [
            f"# {language_name} translations of ZephyrixClock.",
            "# Entries stand in the order the translator searches them: the first entry",
            "# whose English text matches, case ignored, answers. An empty msgstr is not",
            "# translated yet and shows the English text.",
        ]
    else:
        intro = [
            "# The English source texts of ZephyrixClock: every text that a catalog may",
            "# translate, each once, in the order of their first appearance in the rows.",
        ]
    lines = intro + [
        'msgid ""',
        'msgstr ""',
        '"Project-Id-Version: ZephyrixClock\\n"',
        '"PO-Revision-Date: 2026-12-13 12:00+0000\\n"',
        '"Last-Translator: ZephyrixClock developers\\n"',
        f'"Language-Team: {language_name}\\n"' if code else None,
        f'"Language: {code}\\n"' if code else None,
        '"MIME-Version: 1.0\\n"',
        '"Content-Type: text/plain; charset=UTF-8\\n"',
        '"Content-Transfer-Encoding: 8bit\\n"',
        f'"X-LCID: {lcid}\\n"' if lcid else None,
        "",
    ]
    return [line for line in lines if line is not None]


def write_catalog(path, head, entries):
    out = list(head)
    for context, english, translation in entries:
        if context:
            out.append(f"msgctxt {po_quote(context)}")
        out.append(f"msgid {po_quote(english)}")
        out.append(f"msgstr {po_quote(translation)}")
        out.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def row_entries(code, texts, samples):
    entries = [[None, text, samples.get((code, text), "")] for text in texts]
    for extra_code, english, translation, context, before in EXTRA_PAIRS:
        if extra_code != code:
            continue
        if context:
            entries.append([context, english, translation])
            continue
        entry = next(e for e in entries if e[0] is None and e[1] == english)
        entry[2] = translation
        if before:
            entries.remove(entry)
            index = next(i for i, e in enumerate(entries) if e[1] == before)
            entries.insert(index, entry)
    return entries


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--document", required=True)
    parser.add_argument("--codes-section", required=True, help="heading title holding the code map")
    parser.add_argument("--table-section", required=True, help="heading title holding the rows and samples")
    parser.add_argument("--texts-section", required=True, help="heading title holding the source texts")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    sections = read_sections(args.document)
    codes = find_table(sections[args.codes_section], "code")[1:]
    code_of = {}
    for code, language, _ in codes:
        code_of.setdefault(language.strip(), unquote(code))
    rows = [(int(r[1]), r[2].strip()) for r in find_table(sections[args.table_section], "index")[1:]]
    sample_table = find_table(sections[args.table_section], "English text")
    languages = [cell.strip() for cell in sample_table[0][1:]]
    samples = {}
    for cells in sample_table[1:]:
        english = unquote(cells[0])
        for language, cell in zip(languages, cells[1:]):
            samples[(code_of[language], english)] = unquote(cell)
    texts = source_texts(sections[args.texts_section])
    if len(set(texts)) != len(texts):
        sys.exit("source texts repeat")

    os.makedirs(args.out, exist_ok=True)
    write_catalog(os.path.join(args.out, "source-texts.pot"), header(None, None, None),
                  [(None, t, "") for t in texts])
    with open(os.path.join(args.out, "rows.txt"), "w", encoding="utf-8") as f:
        f.write("# Translation table rows in search order: catalog code, LCID, language.\n")
        for lcid, language in rows:
            f.write(f"{code_of[language]} {lcid} {language}\n")
    for lcid, language in rows:
        code = code_of[language]
        write_catalog(os.path.join(args.out, f"{code}.po"), header(language, code, lcid),
                      row_entries(code, texts, samples))
    print(f"{len(texts)} source texts, {len(rows)} rows, {len(samples)} sample pairs")


if __name__ == "__main__":
    main()
