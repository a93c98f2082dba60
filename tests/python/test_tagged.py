"""brantle.Lemmatiser with a tagged model (brantle-train --conllu): the UPOS
tag chooses among a form's lemmas, per word and for many words, and in
CoNLL-U the UPOS column does."""

import os
import pickle
import subprocess
import unittest

import brantle
from brantle_test_support import scratch_case


def word_line(number, form, lemma, upos):
    return f"{number}\t{form}\t{lemma}\t{upos}\t_\t_\t_\t_\t_\t_\n"


TREEBANK = (word_line(1, "The", "the", "DET") + word_line(2, "dogs", "dog", "NOUN") +
            word_line(3, "saw", "see", "VERB") + word_line(4, "it", "it", "PRON") + "\n" +
            word_line(1, "A", "a", "DET") + word_line(2, "saw", "saw", "NOUN") +
            word_line(3, "left", "leave", "VERB") + word_line(4, "left", "left", "ADJ") + "\n" +
            word_line(1, "They", "they", "PRON") + word_line(2, "saw", "see", "VERB") +
            word_line(3, "cats", "cat", "NOUN") + "\n")


class TaggedModel(scratch_case):
    def setUp(self):
        super().setUp()
        treebank = self.path("train.conllu")
        with open(treebank, "w", encoding="utf-8") as f:
            f.write(TREEBANK)
        program = os.path.join(os.environ["BRANTLE_BUILD_DIR"], "brantle-train")
        subprocess.run([program, "-q", "--conllu", "--min-tag-pairs", "2", "-c", "0", "-j", "1", "-o", self.path("m"), treebank], check=True)
        self.model = brantle.Lemmatiser(self.path("m/rules0"))

    def test_the_tag_chooses_the_lemma(self):
        self.assertTrue(self.model.tagged)
        self.assertEqual(self.model.tags, ["DET", "NOUN", "PRON", "VERB"])  # those with two pairs or more; not ADJ
        self.assertEqual(self.model.lemmatise("saw", upos="NOUN"), ["saw"])
        self.assertEqual(self.model.lemmatise("saw", "VERB"), ["see"])
        self.assertEqual(self.model.lemmatise("saw"), ["see", "saw"])  # without a tag, most frequent first
        self.assertEqual(self.model.lemmatise_many(["saw", "saw", "left", "left"],
                                                   upos=["NOUN", None, "VERB", "ADJ"]),
                         [["saw"], ["see", "saw"], ["leave"], ["left"]])
        self.assertEqual(brantle.Lemmatiser(self.model.rule_bytes).lemmatise("left", "VERB"), ["leave"])

    def test_conllu_takes_the_upos_column(self):
        text = word_line(1, "They", "_", "PRON") + word_line(2, "saw", "_", "NOUN") + "\n"
        self.assertEqual(self.model.lemmatise_text(text, format="conllu"),
                         word_line(1, "They", "they", "PRON") + word_line(2, "saw", "saw", "NOUN") + "\n")

    def test_tokens_read_sentence_starts_as_the_treebank(self):
        self.assertEqual([(t.text, t.lemma) for t in self.model.tokens("They saw cats. The dogs")],
                         [("They", "they"), ("saw", "see"), ("cats", "cat"), (".", "."), ("The", "the"),
                          ("dogs", "dog")])

    def test_the_language_chooses_the_tokenisation(self):
        french = brantle.Lemmatiser(self.path("m/rules0"), language="fr")
        self.assertEqual(french.language, "fr")
        self.assertEqual([t.text for t in french.tokens("l'homme")], ["l'", "homme"])
        self.assertEqual([t.text for t in self.model.tokens("l'homme")], ["l'homme"])
        self.assertEqual(french.lemmatise_text("l'homme").split("\n")[0].split("\t")[0], "l'")
        self.assertEqual(pickle.loads(pickle.dumps(french)).language, "fr")

    def test_bad_tags_are_refused(self):
        with self.assertRaises(TypeError):
            self.model.lemmatise("saw", upos=3)
        with self.assertRaises(ValueError):
            self.model.lemmatise_many(["saw", "saw"], upos=["NOUN"])


if __name__ == "__main__":
    unittest.main()
