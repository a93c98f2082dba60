#!/usr/bin/python3
"""Chooses the settings of a tagged model by cross-validation on its
training part: the CoNLL-U sentences are dealt into K folds; for each fold a
model is trained on the others (brantle-train --conllu) and scored on it
(brantle-lemmatise -e -b --conllu), once with the UPOS column and once with
it blanked to _. Each SETTING is a string of brantle-train options; the
table gives the mean accuracy of each setting and cutoff.

  tools/conllu-cv.py [-k K] [-c CUTOFF] [--bin DIR] TRAIN.conllu -- SETTING...

Example: tools/conllu-cv.py ../shared/data/ud/de_gsd-ud-dev.conllu -- '' '-s' '--min-tag-pairs 200'
"""
import argparse
import concurrent.futures
import os
import re
import shlex
import subprocess
import sys
import tempfile


def sentences(path):
    block = []
    with open(path, encoding="utf-8", newline="") as f:
        for line in f:
            block.append(line)
            if line.strip() == "":
                yield "".join(block)
                block = []
    if block:
        yield "".join(block)


WORD_LINE = re.compile(r"^(\d+\t[^\t]*\t[^\t]*\t)[^\t]*", re.M)


def score(binary, model, test):
    out = subprocess.run([binary, "-e", "-b", "--conllu", model, test], check=True,
                         capture_output=True, text=True).stdout.split("\t")
    return int(out[0]), int(out[1])


def run_fold(args, setting, fold, folder):
    train, test, blank = (os.path.join(folder, f"{fold}.{n}.conllu") for n in ("train", "test", "blank"))
    model = os.path.join(folder, f"{fold}.{abs(hash(setting))}")
    subprocess.run([os.path.join(args.bin, "brantle-train"), "-q", "--conllu", "-c", str(args.cutoff),
                    "-o", model, *shlex.split(setting), train], check=True)
    lemmatise = os.path.join(args.bin, "brantle-lemmatise")
    return [(score(lemmatise, f"{model}/rules{c}", test), score(lemmatise, f"{model}/rules{c}", blank))
            for c in range(args.cutoff + 1)]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("-k", type=int, default=5, help="folds (default 5)")
    p.add_argument("-c", "--cutoff", type=int, default=1, help="cutoffs 0 to CUTOFF (default 1)")
    p.add_argument("--bin", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"),
                   help="folder of brantle-train and brantle-lemmatise (default: build/)")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() // 2 or 1)
    p.add_argument("train")
    p.add_argument("settings", nargs="+")
    args = p.parse_args()
    all_sentences = list(sentences(args.train))
    with tempfile.TemporaryDirectory(prefix="brantle-cv-") as folder:
        for fold in range(args.k):
            test = "".join(s for i, s in enumerate(all_sentences) if i % args.k == fold)
            train = "".join(s for i, s in enumerate(all_sentences) if i % args.k != fold)
            for name, text in (("train", train), ("test", test), ("blank", WORD_LINE.sub(r"\1_", test))):
                with open(os.path.join(folder, f"{fold}.{name}.conllu"), "w", encoding="utf-8", newline="") as f:
                    f.write(text)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            runs = {(s, fold): pool.submit(run_fold, args, s, fold, folder)
                    for s in args.settings for fold in range(args.k)}
            print("setting\tcutoff\twith UPOS\tUPOS blanked")
            for s in args.settings:
                for c in range(args.cutoff + 1):
                    tagged = [runs[(s, f)].result()[c][0] for f in range(args.k)]
                    blank = [runs[(s, f)].result()[c][1] for f in range(args.k)]
                    pct = lambda scores: 100.0 * sum(r for _, r in scores) / sum(n for n, _ in scores)
                    print(f"{s or '(defaults)'}\t{c}\t{pct(tagged):.2f}\t{pct(blank):.2f}")
                    sys.stdout.flush()


if __name__ == "__main__":
    main()
