"""Lemmatiser.lemmatise_text: running text in its three formats and CoNLL-U,
under the case policies, str or bytes."""

import re
import unittest

import brantle
from brantle_test_support import LATIN1_PAIRS, sample_pairs

TEXT = "Studies show that flies walked.\n\nFLIES are INSECTS! The dogs barked at Studies"


def rows(tsv):
    """The tsv output as sentences of (token, lemmas) rows."""
    return [[tuple(line.split("\t")) for line in sentence.splitlines()] for sentence in tsv.rstrip("\n").split("\n\n")]


class RunningText(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.english = brantle.Lemmatiser(brantle.train(sample_pairs(), cutoff=0)["rule_files"][0])

    def test_case_policies_decide_what_is_lemmatised(self):
        lemmas = lambda word: tuple(self.english.lemmatise(word))
        # Which form of each token is lemmatised under each policy.
        cases = {
            "keep": lambda token, start: token,
            "lower": lambda token, start: token.lower(),
            # Sentence starts and words in capitals lower-cased, a capitalised word inside a sentence kept.
            "auto": lambda token, start: token.lower() if start or token.isupper() else token,
        }
        for case, form in cases.items():
            with self.subTest(case=case):
                sentences = rows(self.english.lemmatise_text(TEXT, case=case))
                self.assertEqual([[token for token, *_ in s] for s in sentences],
                                 [re.findall(r"\w+|[.!]", s) for s in ("Studies show that flies walked.",
                                                                      "FLIES are INSECTS!",
                                                                      "The dogs barked at Studies")])
                for sentence in sentences:
                    for k, (token, *given) in enumerate(sentence):
                        expected = lemmas(form(token, k == 0)) if token.isalpha() else (token,)
                        self.assertEqual(tuple(given), expected, token)
        self.assertNotEqual(lemmas("Studies"), lemmas("studies"))  # the fixture tells the policies apart

    def test_formats_carry_the_same_lemmas(self):
        tsv = rows(self.english.lemmatise_text(TEXT, format="tsv"))
        vertical = self.english.lemmatise_text(TEXT, format="vertical")
        self.assertEqual(vertical.count("<s>\n"), len(tsv))
        self.assertEqual([line.split("\t")[1].split("|") for line in vertical.splitlines() if "\t" in line],
                         [list(lemmas) for sentence in tsv for _, *lemmas in sentence])
        inline = self.english.lemmatise_text(TEXT, format="inline")
        # Without the lemmas it is the text as it came.
        self.assertEqual(re.sub(r"/[^\s.!]*", "", inline), TEXT)
        self.assertIn("walked/" + self.english.lemmatise("walked")[0], inline)

    def test_bytes_give_bytes(self):
        for format in ("tsv", "vertical", "inline", "conllu"):
            self.assertEqual(self.english.lemmatise_text(TEXT.encode(), format=format),
                             self.english.lemmatise_text(TEXT, format=format).encode())

    def test_auto_keeps_capitals_where_the_rules_inflect_them(self):
        # Capitalised nouns whose endings change: capitals are part of the words.
        german = brantle.Lemmatiser(brantle.train(LATIN1_PAIRS * 3 + [("gingen", "gehen")], cutoff=0)["rule_files"][0])
        for word in ("Häuser", "Mäuse"):
            [(token, *lemmas), _] = rows(german.lemmatise_text(word + " gingen", case="auto"))[0]
            self.assertEqual(lemmas, german.lemmatise(word))
            self.assertNotEqual(lemmas, german.lemmatise(word.lower()))
        [(_, *lemmas), _] = rows(self.english.lemmatise_text("Studies show"))[0]
        self.assertEqual(lemmas, self.english.lemmatise("studies"))


class Conllu(unittest.TestCase):
    SENTENCES = ("# text = Studies walked.\n"
                 "1\tStudies\t_\tNOUN\t_\t_\t2\tnsubj\t_\t_\n"
                 "2\twalked\twalk\tVERB\t_\t_\t0\troot\t_\tSpaceAfter=No\n"
                 "3\t.\t_\tPUNCT\t_\t_\t2\tpunct\t_\t_\n"
                 "\n"
                 "1\tFlies\t_\tNOUN\t_\t_\t0\troot\t_\t_\n"
                 "malformed line\n")

    def test_lemma_column_filled(self):
        lemmatiser = brantle.Lemmatiser(brantle.train(sample_pairs(), cutoff=0)["rule_files"][0])
        first = lambda word: lemmatiser.lemmatise(word)[0]
        for overwrite in (False, True):
            with self.subTest(overwrite=overwrite):
                out = lemmatiser.lemmatise_text(self.SENTENCES, format="conllu", overwrite=overwrite).split("\n")
                given = self.SENTENCES.split("\n")
                self.assertEqual(len(out), len(given))
                # Sentence starts are lower-cased (auto); a lemma given stays unless overwritten.
                expected_lemmas = {1: first("studies"), 2: first("walked") if overwrite else "walk", 3: ".",
                                   5: first("flies")}
                for k, (line, original) in enumerate(zip(out, given)):
                    if k in expected_lemmas:
                        columns, original_columns = line.split("\t"), original.split("\t")
                        self.assertEqual(columns[2], expected_lemmas[k], line)
                        self.assertEqual(columns[:2] + columns[3:], original_columns[:2] + original_columns[3:])
                    else:
                        self.assertEqual(line, original)


if __name__ == "__main__":
    unittest.main()
