#!/usr/bin/env python3
"""Token precision, recall and F1 of brantle-lemmatise --text against CoNLL-U.

Usage:
    tools/token-f1.py [options] CONLLU...

The `# text =` lines of each CoNLL-U file are put together as one running
text, a blank line between sentences, and tokenised by
`brantle-lemmatise --text RULES` (or read from --tokens, the tsv output of
such a run on the text that --write-text writes). The gold tokens are the
surface tokens of the treebank: the word lines outside multiword ranges and
the ranges themselves (`4-5 du`), not the words inside a range. Both sides
are placed in the text by their characters, and a token counts as found when a
gold token has the same start and end.

Options:
    -p, --program PROGRAM  brantle-lemmatise to run (default build/brantle-lemmatise)
    -r, --rules RULES      rule file for it (default: one trained on the
                           bundled sample into a temporary folder)
    -l, --language CODE    passed on as --language CODE
    --tokens FILE          score this tsv output instead of running the program
                           (one CONLLU only)
    --write-text FILE      write the running text of the one CONLLU and stop
    -m, --mistakes N       list up to N spans where the two disagree, with the
                           gold tokens and those given, for development
Prints one line per file: precision, recall and F1 in percent, and the
counts they come from. Sentences whose gold forms cannot be placed in their
text (a treebank that changed a form) are left out of both sides and counted.
"""
import argparse
import os
import subprocess
import sys
import tempfile

from surface_tokens import decoded, read_sentences

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def is_space(c):
    return c.isspace() or c == "\ufeff"


def place(text, tokens, base):
    """Spans of the tokens in text from its start, white space between them
    skipped; None when a token is not where it should be."""
    spans = []
    at = 0
    for t in tokens:
        while at < len(text) and is_space(text[at]):
            at += 1
        if text[at:at + len(t)] != t:
            # A treebank may drop white space inside a form's text ("1 000"):
            # match the form's bytes, skipping white space in the text.
            end = at
            k = 0
            while k < len(t) and end < len(text):
                if text[end] == t[k]:
                    k += 1
                    end += 1
                elif is_space(text[end]):
                    end += 1
                else:
                    break
            if k < len(t):
                return None
            spans.append((base + at, base + end))
            at = end
            continue
        spans.append((base + at, base + at + len(t)))
        at += len(t)
    return spans


def gold(path):
    """The running text, the gold spans and the number of sentences left out."""
    parts = []
    spans = []
    skipped = []
    base = 0
    for text, forms in read_sentences(path):
        placed = place(text, forms, base)
        if placed is None:
            skipped.append((base, base + len(text)))
        else:
            spans.extend(placed)
        parts.append(text)
        base += len(text) + 2  # offsets count characters
    return "\n\n".join(parts) + "\n", spans, skipped


def given_tokens(tsv):
    """The tokens of tsv output: the first field of each line that is not empty."""
    for line in tsv.split("\n"):
        if line:
            yield line.split("\t", 1)[0]


def given_spans(running, tsv):
    spans = []
    at = 0
    for t in given_tokens(tsv):
        while at < len(running) and is_space(running[at]):
            at += 1
        if running[at:at + len(t)] != t:
            raise SystemExit("token-f1: the output does not follow the text at byte %d: %r" % (at, t))
        spans.append((at, at + len(t)))
        at += len(t)
    return spans


def outside(spans, skipped):
    """The spans that fall in no left-out sentence."""
    if not skipped:
        return spans
    kept = []
    k = 0
    for s in spans:
        while k < len(skipped) and skipped[k][1] <= s[0]:
            k += 1
        if k < len(skipped) and skipped[k][0] <= s[0] < skipped[k][1]:
            continue
        kept.append(s)
    return kept


def mistakes(running, gold_spans, given, limit):
    """Stretches of text where the two sides disagree, each as 'gold | given'."""
    g, s = sorted(gold_spans), sorted(given)
    gs, ss = set(g), set(s)
    out = []
    i = j = 0
    while (i < len(g) or j < len(s)) and len(out) < limit:
        if i < len(g) and g[i] in ss:
            i += 1
            continue
        if j < len(s) and s[j] in gs:
            j += 1
            continue
        # Grow a stretch until both sides end at the same byte.
        start = min(g[i][0] if i < len(g) else 1 << 62, s[j][0] if j < len(s) else 1 << 62)
        end = start
        gi, sj = [], []
        while True:
            while i < len(g) and g[i][0] < end or (i < len(g) and not gi and not sj and g[i][0] == start):
                gi.append(g[i])
                end = max(end, g[i][1])
                i += 1
            while j < len(s) and s[j][0] < end:
                sj.append(s[j])
                end = max(end, s[j][1])
                j += 1
            if not (i < len(g) and g[i][0] < end) and not (j < len(s) and s[j][0] < end):
                break
        show = lambda spans: " ".join(running[a:b].encode("utf-8", "surrogateescape").decode("utf-8", "replace") for a, b in spans)
        out.append("%s  |  %s" % (show(gi), show(sj)))
    return out


def sample_rules(program, folder):
    """Rules trained on the bundled sample: the tokens do not depend on them."""
    trainer = os.path.join(os.path.dirname(os.path.abspath(program)), "brantle-train")
    subprocess.run([trainer, "--output-dir", folder, "--cutoff", "0", "--quiet",
                    os.path.join(ROOT, "data", "en-sample.txt")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(folder, "rules0")


def main():
    ap = argparse.ArgumentParser(description="Token F1 of brantle-lemmatise --text against CoNLL-U.")
    ap.add_argument("conllu", nargs="+")
    ap.add_argument("-p", "--program", default=os.path.join(ROOT, "build", "brantle-lemmatise"))
    ap.add_argument("-r", "--rules")
    ap.add_argument("-l", "--language")
    ap.add_argument("--tokens")
    ap.add_argument("--write-text")
    ap.add_argument("-m", "--mistakes", type=int, default=0)
    args = ap.parse_args()
    if (args.tokens or args.write_text) and len(args.conllu) != 1:
        ap.error("--tokens and --write-text take one CONLLU")

    with tempfile.TemporaryDirectory() as scratch:
        rules = args.rules
        for path in args.conllu:
            running, gold_spans, skipped = gold(path)
            if args.write_text:
                with open(args.write_text, "wb") as f:
                    f.write(running.encode("utf-8", "surrogateescape"))
                return 0
            if args.tokens:
                with open(args.tokens, "rb") as f:
                    tsv = decoded(f.read())
            else:
                if rules is None:
                    rules = sample_rules(args.program, scratch)
                command = [args.program, "--text"]
                if args.language:
                    command += ["--language", args.language]
                tsv = decoded(subprocess.run(command + [rules], input=running.encode("utf-8", "surrogateescape"),
                                             stdout=subprocess.PIPE, check=True).stdout)
            given = outside(given_spans(running, tsv), skipped)
            found = len(set(gold_spans) & set(given))
            p = 100.0 * found / len(given) if given else 0.0
            r = 100.0 * found / len(gold_spans) if gold_spans else 0.0
            f1 = 2 * p * r / (p + r) if p + r else 0.0
            print("%s\tprecision %.2f\trecall %.2f\tF1 %.2f\t(%d gold, %d given, %d alike; %d sentences left out)"
                  % (os.path.basename(path), p, r, f1, len(gold_spans), len(given), found, len(skipped)))
            for m in mistakes(running, gold_spans, given, args.mistakes):
                print("  " + m)
    return 0


if __name__ == "__main__":
    sys.exit(main())
