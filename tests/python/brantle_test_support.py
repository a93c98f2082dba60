"""What the Python tests share: the programs of the build, the bundled sample,
word lists made from it, and running the programs on them."""

import os
import subprocess
import tempfile
import unittest

TRAINER = os.environ["BRANTLE_TRAINER"]
LEMMATISE = os.environ["BRANTLE_LEMMATISE"]
SAMPLE = os.path.join(os.environ["BRANTLE_SOURCE_DIR"], "data", "en-sample.txt")

# Forms with two lemmas each make a second training pass.
HOMOGRAPHS = [("leaves", "leaf"), ("leaves", "leave"), ("saw", "see"), ("saw", "saw"),
              ("rose", "rise"), ("rose", "rose"), ("left", "leave"), ("left", "left")]

# Words with letters outside ASCII: in Latin-1 they make a list that is not UTF-8.
LATIN1_PAIRS = [("Häuser", "Haus"), ("Mäuse", "Maus"), ("Bäume", "Baum"), ("Füße", "Fuß"),
                ("größer", "groß"), ("schönes", "schön"), ("Äpfel", "Apfel"), ("Brüder", "Bruder"),
                ("Väter", "Vater"), ("Mütter", "Mutter"), ("Töchter", "Tochter"), ("Söhne", "Sohn")]


def sample_pairs():
    with open(SAMPLE, encoding="utf-8") as f:
        return [tuple(line.rstrip("\n").split("\t")[:2]) for line in f if line.strip()]


def sample_words():
    """A few thousand words: the sample's forms and lemmas, and variants of
    the forms that the rules have not seen (capitals, more endings)."""
    words = []
    for form, lemma in sample_pairs():
        words += [form, lemma, form.upper(), form.capitalize(), form + "s", form + "ed", "un" + form]
    return list(dict.fromkeys(words))


def write_list(path, pairs, encoding="utf-8"):
    with open(path, "wb") as f:
        for form, lemma in pairs:
            f.write((form + "\t" + lemma + "\n").encode(encoding))
    return path


class scratch_case(unittest.TestCase):
    """A test case with a fresh folder of its own."""

    def setUp(self):
        self._folder = tempfile.TemporaryDirectory(prefix="brantle-python-")
        self.folder = self._folder.name

    def tearDown(self):
        self._folder.cleanup()

    def path(self, name):
        return os.path.join(self.folder, name)


def program_rules(word_list, folder, cutoff=2, options=("-f", "sugar", "-e", "en")):
    """Trains with the brantle program in folder; the rule files' paths, cutoff 0 first."""
    run = subprocess.run([TRAINER, "-i", os.path.abspath(word_list), "-c", str(cutoff), "-o", "rules", *options],
                         cwd=folder, capture_output=True)
    if run.returncode != 0:
        raise AssertionError("brantle failed: " + run.stderr.decode(errors="replace"))
    return [os.path.join(folder, "rules%d" % c) for c in range(cutoff + 1)]


def program_lemmas(rules, words_bytes, *options):
    """What brantle-lemmatise writes for the words (one per line, as bytes)."""
    run = subprocess.run([LEMMATISE, *options, rules], input=words_bytes, capture_output=True)
    if run.returncode != 0:
        raise AssertionError("brantle-lemmatise failed: " + run.stderr.decode(errors="replace"))
    return run.stdout


def lemmas_by_word(output):
    """brantle-lemmatise's output as (word, [lemmas]) per line."""
    result = []
    for line in output.split(b"\n")[:-1]:
        word, *lemmas = line.split(b"\t")
        result.append((word, lemmas))
    return result
