#!/usr/bin/env python3
"""Builds the per-language tokenisation tables of src/text as a C++ source.

Usage:
    python3 tools/make_token_tables.py [UD_FOLDER]

UD_FOLDER holds the Universal Dependencies treebanks (default ../shared/data/ud
beside the project). Only their training and development parts are read,
never a test part: the tables are learned from the parts the tokeniser is not
measured on. Writes src/text/tokenTables.cpp, the same bytes for the same
treebanks.

For each language three tables are learned from the treebank's surface tokens
(word lines outside multiword ranges, and the ranges):
    abbreviations  tokens that end in a point and hold a letter and no digit,
                   kept as one token more often than they are written as the
                   word and a point of its own; left out are those the
                   tokeniser's general rules keep anyway (a capital and a
                   point, such as "J.", and short letter groups each with a
                   point, such as "U.S." or "t.ex.")
    numberUnits    in small letters: letters written right after a number that
                   the treebank makes a token of their own ("5pm" as "5" and
                   "pm"), at least twice and more often than it keeps them
                   with the number
    hyphenPrefixes for the languages whose treebanks cut words at hyphens
                   (en, de): the parts before a hyphen, in small letters,
                   that stay joined to the rest at least twice and at least
                   four times as often as they are cut off
"""
import os
import re
import sys
from collections import Counter

TREEBANKS = {
    "da": ["da_ddt-ud-train.conllu", "da_ddt-ud-dev.conllu"],
    "de": ["de_gsd-ud-train.conllu", "de_gsd-ud-dev.conllu"],
    "en": ["en_ewt-ud-train.conllu", "en_ewt-ud-dev.conllu"],
    "fr": ["fr_gsd-ud-train.conllu", "fr_gsd-ud-dev.conllu"],
    "nl": ["nl_alpino-ud-train.conllu", "nl_alpino-ud-dev.conllu"],
    "sv": ["sv_talbanken-ud-train.conllu", "sv_talbanken-ud-dev.conllu"],
}
SPLIT_HYPHENS = {"en", "de"}
LONGEST = 16  # characters of the longest abbreviation taken

# What the tokeniser keeps as one token by its general rules.
INITIAL = re.compile(r"[^\W\d_]\.")
DOTTED = re.compile(r"(?:[^\W\d_]{1,3}\.){2,}")
NUMBER_UNIT = re.compile(r"(\d[\d.,:]*)([^\W\d_]+)")


def sentences(path):
    """Yields (text, surface forms) for each sentence of a CoNLL-U file."""
    text, forms, range_end = None, [], 0
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line:
                if text is not None:
                    yield text, forms
                text, forms, range_end = None, [], 0
                continue
            if line.startswith("#"):
                if line.startswith("# text = "):
                    text = line[len("# text = "):]
                continue
            cols = line.split("\t")
            if len(cols) < 2 or "." in cols[0]:
                continue
            if "-" in cols[0]:
                range_end = int(cols[0].split("-")[1])
                forms.append(cols[1])
            elif int(cols[0]) > range_end:
                forms.append(cols[1])
    if text is not None:
        yield text, forms


def adjacent_pairs(text, forms):
    """Yields (form, next form, whether white space parts them)."""
    at = 0
    placed = []
    for f in forms:
        start = text.find(f, at)
        if start < 0:
            return  # a form changed by the treebank: the sentence is left out
        placed.append((f, start, start + len(f)))
        at = start + len(f)
    for (a, _, end), (b, start, _) in zip(placed, placed[1:]):
        yield a, b, start > end


def learn(paths):
    kept = Counter()
    split = Counter()
    unit_kept = Counter()
    unit_cut = Counter()
    joined_prefix = Counter()
    cut_prefix = Counter()
    for path in paths:
        for text, forms in sentences(path):
            for f in forms:
                if len(f) >= 2 and f.endswith(".") and re.search(r"[^\W\d_]", f) and not re.search(r"\d", f):
                    kept[f] += 1
                m = NUMBER_UNIT.fullmatch(f)
                if m:
                    unit_kept[m.group(2).lower()] += 1
                for m in re.finditer(r"(?:^|(?<=[^\w-]))([^\W\d_]+)-(?=[^\W\d_])", f):
                    joined_prefix[m.group(1).lower()] += 1
            for a, b, spaced in adjacent_pairs(text, forms):
                if not spaced and b == ".":
                    split[a + "."] += 1
                if not spaced and b == "-" and re.fullmatch(r"[^\W\d_]+", a):
                    cut_prefix[a.lower()] += 1
                if not spaced and re.fullmatch(r"\d[\d.,:]*", a) and re.fullmatch(r"[^\W\d_]+", b):
                    unit_cut[b.lower()] += 1
    abbreviations = sorted(
        f for f, n in kept.items()
        if n > split[f] and len(f) <= LONGEST and not INITIAL.fullmatch(f) and not DOTTED.fullmatch(f))
    prefixes = sorted(p for p, n in joined_prefix.items() if n >= 2 and n >= 4 * cut_prefix[p])
    units = sorted(u for u, n in unit_cut.items() if n >= 2 and n > unit_kept[u])
    return abbreviations, prefixes, units


def cxx_string(s):
    """A C++ string literal; the source is UTF-8, as the rest of the project's."""
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def table(name, words):
    return ["const std::string_view %s[] = {" % name] + ["    %s," % cxx_string(w) for w in words] + ["};"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "shared", "data", "ud")
    out = [
        "// Generated by tools/make_token_tables.py from the training and development",
        "// parts of the Universal Dependencies treebanks; do not edit.",
        '#include "text/tokenTables.h"',
        "",
        "namespace brantle {",
        "",
        "namespace {",
        "",
    ]
    entries = []
    for code, names in sorted(TREEBANKS.items()):
        paths = [os.path.join(folder, n) for n in names if os.path.exists(os.path.join(folder, n))]
        if not paths:
            sys.exit("make_token_tables: no treebank for %s in %s" % (code, folder))
        abbreviations, prefixes, units = learn(paths)
        if code not in SPLIT_HYPHENS:
            prefixes = []
        out += ["// %s: %s" % (code, ", ".join(os.path.basename(p) for p in paths))]
        out += table("%sAbbreviations" % code, abbreviations) if abbreviations else []
        out += table("%sHyphenPrefixes" % code, prefixes) if prefixes else []
        out += table("%sNumberUnits" % code, units) if units else []
        out.append("")
        span = lambda name, words: ("{%s, %d}" % (name, len(words))) if words else "{}"
        entries.append('    {"%s", %s, %s, %s},' % (code, span("%sAbbreviations" % code, abbreviations),
                                                       span("%sHyphenPrefixes" % code, prefixes),
                                                       span("%sNumberUnits" % code, units)))
    out += ["}  // namespace", "", "const learnedTokenTables learnedTokenTableList[] = {"]
    out += entries
    out += ["};", "", "const size_t learnedTokenTableCount = %d;" % len(entries), "", "}  // namespace brantle", ""]
    target = os.path.join(here, "..", "src", "text", "tokenTables.cpp")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
