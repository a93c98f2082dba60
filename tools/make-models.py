#!/usr/bin/python3
"""Makes the bundled models in models/ from ../shared/data: for every
language its model file, its model card and its line of index.tsv.

  tools/make-models.py [--bin BUILD] [--data DATA] [--out models] [LANGUAGE...]

Languages with a Universal Dependencies treebank in DATA/ud get a tagged
model (brantle-train --conllu) trained on the treebank's training part (the
train part where there is one, else the dev part; never the test part); the
word list that serves its unseen words best is chosen by 5-fold
cross-validation on that part (tools/conllu-cv.py: the mean of the accuracy
with the UPOS column and with it blanked, as running text has no tags), and
the model is scored on the test part. Languages without a treebank get a
rule file trained on a word list, with the settings that tools/brantle-evaluate
chose by cross-validation on held-out forms of the list (written below with
its figures). The same data and build give the same bytes on every run.
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Treebanks: code, name, UD folder name, training part, test part, word lists to try.
TREEBANKS = [
    ("en", "English", "English EWT", "en_ewt-ud-train.conllu", "en_ewt-ud-test.conllu",
     ["en-apertium", "en-hunspell", "en-wordnet-exc", "en-wink-irregular"]),
    ("de", "German", "German GSD", "de_gsd-ud-dev.conllu", "de_gsd-ud-test.conllu", ["de-hunspell"]),
    ("fr", "French", "French GSD", "fr_gsd-ud-dev.conllu", "fr_gsd-ud-test.conllu", ["fr-apertium", "fr-lefff"]),
    ("nl", "Dutch", "Dutch Alpino", "nl_alpino-ud-dev.conllu", "nl_alpino-ud-test.conllu",
     ["nl-apertium", "nl-hunspell"]),
    ("sv", "Swedish", "Swedish Talbanken", "sv_talbanken-ud-dev.conllu", "sv_talbanken-ud-test.conllu",
     ["sv-apertium", "sv-hunspell"]),
    ("da", "Danish", "Danish DDT", "da_ddt-ud-dev.conllu", "da_ddt-ud-test.conllu", ["da-apertium", "da-hunspell"]),
]

# Word-list models: code, name, list, brantle-train options, and what chose
# them: `tools/brantle-evaluate -l CODE -f sugar,affiksFEW2 -c 0-2 -r both
# -j 4 --threads 2 LIST` (5 folds by form; it takes some minutes, so it is
# not rerun here), its recommendation and its baseline (sugar, cutoff 2).
WORD_LISTS = {
    "es": ("Spanish", "es-apertium", ["-s", "-f", "affiksFEW2", "-c", "0"],
           "top-1 91.69% ± 0.07 (64,914 rules); affix rules 90.57%; baseline 90.09%"),
    "ru": ("Russian", "ru-apertium", ["-s", "-f", "affiksFEW2", "-c", "0"],
           "top-1 80.71% ± 0.22 (74,657 rules); affix rules 79.72%; baseline 79.33%"),
}

LICENCES = {
    "apertium": "GPL (the Debian package's copyright file lists GPL-2+ and GPL-3+)",
    "en-hunspell": "the SCOWL permissive licence",
    "de-hunspell": "GPL-2+",
    "fr-lefff": "LGPL-LR (Lesser General Public License For Linguistic Resources)",
    "nl-hunspell": "BSD or CC-BY-3.0",
    "sv-hunspell": "LGPL-3",
    "da-hunspell": "LGPL-2.1 or GPL-2 or MPL-1.1",
    "en-wordnet-exc": "the WordNet 3.0 licence (permissive)",
    "en-wink-irregular": "MIT",
}


def licence_of(word_list):
    if word_list == "es-apertium":
        return "GPL (the Debian package apertium-spa-cat's copyright file lists GPL-2+ and GPL-2)"
    return LICENCES["apertium"] if word_list.endswith("-apertium") else LICENCES[word_list]


def run(*argv, **kw):
    return subprocess.run([str(a) for a in argv], check=True, capture_output=True, text=True, **kw).stdout


def blanked(test, folder):
    """The test part with its UPOS column blanked to _."""
    path = os.path.join(folder, "blank.conllu")
    with open(test, encoding="utf-8", newline="") as f, open(path, "w", encoding="utf-8", newline="") as out:
        out.write(re.sub(r"^(\d+\t[^\t]*\t[^\t]*\t)[^\t]*", r"\1_", f.read(), flags=re.M))
    return path


def score(args, model, test):
    words, right, accuracy, identity, _ = run(os.path.join(args.bin, "brantle-lemmatise"), "-e", "-b", "--conllu",
                                              model, test).split("\t")
    return int(words), float(accuracy), float(identity)


def word_lines(path):
    with open(path, encoding="utf-8") as f:
        return sum(1 for line in f if re.match(r"\d+\t", line))


def lines_of(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return sum(1 for _ in f)


def treebank_model(args, code, name, ud_name, train_part, test_part, lists, folder):
    ud = os.path.join(args.data, "ud")
    train, test = os.path.join(ud, train_part), os.path.join(ud, test_part)
    settings = [""] + [f"--lexicon {os.path.join(args.data, l + '.txt')}" for l in lists]
    cv = run(sys.executable, os.path.join(ROOT, "tools", "conllu-cv.py"), "--bin", args.bin, "-c", "0", "-j",
             str(args.jobs), train, "--", *settings)
    rows = []
    for line in cv.splitlines()[1:]:
        setting, _, tagged, blank = line.split("\t")
        word_list = setting.rsplit("/", 1)[-1][:-4] if setting.startswith("--lexicon") else None
        rows.append((word_list, float(tagged), float(blank)))
    best = max(rows, key=lambda r: ((r[1] + r[2]) / 2, r[0] is None))
    options = ["--conllu", "-c", "0", "-j", "1"]
    if best[0]:
        options += ["--lexicon", os.path.join(args.data, best[0] + ".txt")]
    out = os.path.join(folder, code)
    run(os.path.join(args.bin, "brantle-train"), "-q", *options, "-o", out, train)
    model = os.path.join(out, "rules0")
    words, tagged, identity = score(args, model, test)
    _, blank, _ = score(args, model, blanked(test, folder))
    shown_options = " ".join(o if not o.endswith(".txt") else os.path.basename(o) for o in options if o != "-j"
                             and o != "1")
    part = "train" if "-train" in train_part else "dev"
    source = f"UD {ud_name} ({part})" + (f" + {best[0]}" if best[0] else "")
    accuracy = f"UD test {tagged:.2f}% with UPOS, {blank:.2f}% without"
    cv_table = "\n".join(
        f"| {r[0] or '(none)'} | {r[1]:.2f} | {r[2]:.2f} | {(r[1] + r[2]) / 2:.2f} |" for r in rows)
    lexicon = (f"- **{best[0]}** (`../shared/data/{best[0]}.txt`, {lines_of(os.path.join(args.data, best[0] + '.txt')):,} "
               f"pairs): the lemmas of the forms the treebank never showed; licence {licence_of(best[0])}; "
               "see `../shared/data/README.md`.\n" if best[0] else "")
    licence = ("The treebank is CC BY-SA 4.0, and the model is made from it: share it under CC BY-SA 4.0, "
               f"naming the Universal Dependencies project and the authors of UD {ud_name}.")
    if best[0]:
        licence += (f" The model also holds the pairs of {best[0]} as they are (its word list section), under "
                    f"{licence_of(best[0])}: whoever passes the model on passes those pairs on under their own "
                    "terms too.")
    card = f"""# {code}: {name}

A tagged model: a rule tree for every UPOS tag with at least 10 distinct
pairs, a general tree, how often each (form, UPOS, lemma) occurred in the
treebank, how capitals were lemmatised{', and a word list for the forms the treebank never showed' if best[0] else ''}.

    brantle-lemmatise --lang {code} --text FILE
    brantle-lemmatise --lang {code} --conllu FILE

## Sources

- **UD {ud_name}**, {part} part (`../shared/data/ud/{train_part}`, {word_lines(train):,} word
  lines): CC BY-SA 4.0. The test part was not used for training or for choosing.
{lexicon}
## Settings

`brantle-train {shown_options}` (competition function sugar, affix rules, cutoff 0), made
by `tools/make-models.py`. The word list was chosen by 5-fold cross-validation on the
training part (`tools/conllu-cv.py`, sentences dealt into folds): the mean of the
accuracy with the UPOS column and with it blanked (running text has no tags).

| word list | with UPOS | UPOS blanked | mean |
|---|---:|---:|---:|
{cv_table}

## Accuracy on the UD {ud_name} test part (held out)

Every word line counts ({words:,}; the LEMMAS measure with the treebank's tokens):

| | lemmas right |
|---|---:|
| this model, UPOS from the file | {tagged:.2f}% |
| this model, UPOS blanked to `_` | {blank:.2f}% |
| lemma = form | {identity:.2f}% |

## Size

{os.path.getsize(model):,} bytes.

## Licence

{licence}
"""
    return model, card, source, accuracy


def word_list_model(args, code, folder):
    name, word_list, options, chosen = WORD_LISTS[code]
    path = os.path.join(args.data, word_list + ".txt")
    out = os.path.join(folder, code)
    # Held-out forms: a fifth of the list by form, as brantle-evaluate splits it.
    lemmatise = os.path.join(args.bin, "brantle-lemmatise")
    train, test = os.path.join(folder, "train.txt"), os.path.join(folder, "test.txt")
    with open(train, "w") as f:
        f.write(run(lemmatise, "--select=20:100", "--salt=folds", path))
    with open(test, "w") as f:
        f.write(run(lemmatise, "--select=0:20", "--salt=folds", path))
    run(os.path.join(args.bin, "brantle-train"), "-q", *options, "-j", "1", "-o", out + "-fold", train)
    held = run(lemmatise, "-e", "-b", out + "-fold/rules0", test).split("\t")
    top1 = float(held[7])
    run(os.path.join(args.bin, "brantle-train"), "-q", *options, "-j", "1", "-o", out, path)
    model = os.path.join(out, "rules0")
    card = f"""# {code}: {name}

A rule file (no treebank of {name} is at hand, so no tags): trained on the word
list below.

    brantle-lemmatise --lang {code} --text FILE

## Source

- **{word_list}** (`../shared/data/{word_list}.txt`, {lines_of(path):,} pairs): licence
  {licence_of(word_list)}; see `../shared/data/README.md`.

## Settings

`brantle-train {' '.join(options)}`, made by `tools/make-models.py`: suffix-only rules
with the competition function affiksFEW2 at cutoff 0, the setting that 5-fold
cross-validation by form on the list chose (`tools/brantle-evaluate -l {code} -f
sugar,affiksFEW2 -c 0-2 -r both`): {chosen}. The list is the Apertium
analyser's, which covers the inflections of running text better than a spelling
dictionary's (on English man-page text: 98.3% right from en-apertium against 92.6%
from en-hunspell).

## Accuracy on held-out forms

Trained on four fifths of the list's forms (`brantle-lemmatise --select=20:100
--salt=folds`), the other fifth (by form, all lemmas of a form together) gets
{top1:.2f}% of its pairs right at top-1. No running text of {name} with gold lemmas is
at hand to measure it on.

## Size

{os.path.getsize(model):,} bytes.

## Licence

The rules are made from {word_list}; treat them as data derived from it, under
{licence_of(word_list)}.
"""
    return model, card, word_list, f"held-out forms {top1:.2f}% top-1"


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.path.join(ROOT, "build"))
    p.add_argument("--data", default=os.path.join(ROOT, "..", "shared", "data"))
    p.add_argument("--out", default=os.path.join(ROOT, "models"))
    p.add_argument("-j", "--jobs", type=int, default=4)
    p.add_argument("languages", nargs="*")
    args = p.parse_args()
    args.bin = os.path.abspath(args.bin)
    codes = args.languages or [t[0] for t in TREEBANKS] + sorted(WORD_LISTS)
    os.makedirs(args.out, exist_ok=True)
    index_path = os.path.join(args.out, "index.tsv")
    index = {}
    if os.path.exists(index_path):
        with open(index_path, encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    index[line.split("\t", 1)[0]] = line
    for code in codes:
        with tempfile.TemporaryDirectory(prefix="brantle-models-") as folder:
            treebank = next((t for t in TREEBANKS if t[0] == code), None)
            if treebank:
                model, card, source, accuracy = treebank_model(args, *treebank, folder)
            elif code in WORD_LISTS:
                model, card, source, accuracy = word_list_model(args, code, folder)
            else:
                sys.exit(f"make-models: no data for the language '{code}'")
            shutil.copyfile(model, os.path.join(args.out, code + ".model"))
            with open(os.path.join(args.out, code + ".md"), "w", encoding="utf-8") as f:
                f.write(card)
            index[code] = f"{code}\t{source}\t{accuracy}\n"
            digest = hashlib.sha256(open(model, "rb").read()).hexdigest()[:16]
            print(f"{code}: {os.path.getsize(model):,} bytes, {accuracy} (sha256 {digest}...)")
    with open(index_path, "w", encoding="utf-8") as f:
        f.write("# code\tsource\taccuracy (made by tools/make-models.py)\n")
        for code in sorted(index):
            f.write(index[code])


if __name__ == "__main__":
    main()
