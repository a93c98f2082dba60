"""Lemmatiser.tokens: the tokens of running text with their lemmas, sentence
numbers and offsets into the text given (characters of a str, bytes of bytes)."""

import unittest

import brantle
from brantle_test_support import LATIN1_PAIRS, sample_pairs

TEXTS = [
    "Studies show that flies walked.\n\nFLIES are INSECTS! The dogs barked at Studies",
    # Letters outside ASCII, an astral character (one character, four bytes), a
    # combining mark, CR LF, a no-break space and a word cut by a hyphen.
    "Über 3 Häuser\u00a0flogen 🐝 bees; cafe\u0301s walked.\r\nWell-known \"quotes\" — end…",
    "",
    "   \n\n  ",
]


def rows(tsv):
    """The tsv output as sentences of (token, lemmas...) rows."""
    return [[tuple(line.split("\t")) for line in sentence.splitlines()] for sentence in tsv.rstrip("\n").split("\n\n")
            if sentence]


class Tokens(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.english = brantle.Lemmatiser(brantle.train(sample_pairs(), cutoff=0)["rule_files"][0])

    def test_tokens_are_what_lemmatise_text_writes(self):
        for text in TEXTS:
            for case in ("keep", "lower", "auto"):
                for given in (text, text.encode()):
                    with self.subTest(text=text, case=case, kind=type(given).__name__):
                        tokens = self.english.tokens(given, case=case)
                        sentences = {}
                        for t in tokens:
                            sentences.setdefault(t.sentence, []).append((t.text, *t.lemmas))
                        self.assertEqual(list(sentences), list(range(len(sentences))))
                        tsv = self.english.lemmatise_text(given, format="tsv", case=case)
                        if isinstance(tsv, bytes):
                            tsv = tsv.decode()
                            sentences = {k: [tuple(x.decode() for x in row) for row in rows_]
                                         for k, rows_ in sentences.items()}
                        self.assertEqual(list(sentences.values()), rows(tsv))

    def test_offsets_cut_the_tokens_out_of_the_text(self):
        for text in TEXTS:
            for given in (text, text.encode()):
                with self.subTest(text=text, kind=type(given).__name__):
                    as_str = (lambda b: b.decode()) if isinstance(given, bytes) else (lambda s: s)
                    end = 0
                    for t in self.english.tokens(given):
                        self.assertEqual(given[t.start:t.end], t.text)
                        self.assertGreater(t.end, t.start)
                        self.assertEqual(as_str(given[end:t.start]).strip(), "")  # only white space between
                        end = t.end
                    self.assertEqual(as_str(given[end:]).strip(), "")

    def test_words_have_lemmas_and_other_tokens_are_their_own(self):
        tokens = self.english.tokens("The dogs barked, 🐝 flies walked!")
        self.assertEqual([(t.text, t.is_word, t.lemma) for t in tokens],
                         [("The", True, "the"), ("dogs", True, "dog"), ("barked", True, "bark"), (",", False, ","),
                          ("🐝", False, "🐝"), ("flies", True, "fly"), ("walked", True, "walk"), ("!", False, "!")])
        self.assertEqual([(t.start, t.end) for t in tokens][3:6], [(15, 16), (17, 18), (19, 24)])
        for t in tokens:
            self.assertEqual(t.lemma, t.lemmas[0])
        self.assertEqual(repr(tokens[1]), "Token('dogs', lemma='dog', start=4, end=8)")

    def test_a_single_byte_model_takes_bytes(self):
        latin1 = brantle.Lemmatiser(brantle.train([(f.encode("latin-1"), l.encode("latin-1"))
                                                   for f, l in LATIN1_PAIRS], cutoff=0)["rule_files"][0])
        with self.assertRaises(TypeError):
            latin1.tokens("Häuser")
        text = "Die Häuser.".encode("latin-1")
        self.assertEqual([(t.text, t.start, t.end) for t in latin1.tokens(text)],
                         [(b"Die", 0, 3), ("Häuser".encode("latin-1"), 4, 10), (b".", 10, 11)])


if __name__ == "__main__":
    unittest.main()
