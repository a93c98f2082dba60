"""brantle.Lemmatiser against brantle-lemmatise: the same lemmas for every
word, however they are asked for, and instances that keep to their own rules."""

import os
import pickle
import sys
import threading
import unittest

import brantle
from brantle_test_support import (HOMOGRAPHS, LATIN1_PAIRS, SAMPLE, lemmas_by_word, program_lemmas,
                                  program_rules, sample_pairs, sample_words, scratch_case, write_list)


def runs_without_gil(call):
    """Whether call lets another thread run before it returns. With a switch
    interval far longer than the call, a thread that holds the GIL keeps it
    until it blocks or ends, so the main thread only runs in between when the
    call gives the GIL up."""
    started = threading.Event()
    done = []
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        def work():
            started.set()
            call()
            done.append(True)
        worker = threading.Thread(target=work)
        worker.start()
        started.wait()
        during = not done
        worker.join()
    finally:
        sys.setswitchinterval(interval)
    return during


class SameLemmasAsTheProgram(scratch_case):
    def setUp(self):
        super().setUp()
        pairs = sample_pairs() + HOMOGRAPHS
        self.rules = program_rules(write_list(self.path("list.txt"), pairs), self.folder)
        self.words = sample_words()
        self.words_bytes = "".join(w + "\n" for w in self.words).encode()

    def test_every_cutoff_word_by_word_and_in_bulk(self):
        # The homographs' second pass makes two trees in every rule file.
        for rules in self.rules:
            with self.subTest(rules=os.path.basename(rules)):
                expected = lemmas_by_word(program_lemmas(rules, self.words_bytes))
                self.assertEqual([w.decode() for w, _ in expected], self.words)
                expected = [[lemma.decode() for lemma in lemmas] for _, lemmas in expected]
                lemmatiser = brantle.Lemmatiser(rules)
                self.assertEqual(lemmatiser.tree_count, 2)
                self.assertEqual([lemmatiser.lemmatise(w) for w in self.words], expected)
                self.assertEqual(lemmatiser.lemmatise_many(self.words, threads=1), expected)
                self.assertEqual(lemmatiser.lemmatise_many(self.words, threads=4), expected)
                self.assertEqual(lemmatiser.lemmatise_many(self.words), expected)
                as_bytes = [[lemma.encode() for lemma in lemmas] for lemmas in expected]
                self.assertEqual(lemmatiser.lemmatise_many([w.encode() for w in self.words], threads=3), as_bytes)

    def test_empty_lemmas_back_off_unless_asked_not_to(self):
        # "s" loses its whole suffix to the rule for -s: its raw lemma is empty.
        words = ["s", "ies", "walked"]
        words_bytes = "".join(w + "\n" for w in words).encode()
        raw_lemmas = []
        for rules in self.rules:
            with self.subTest(rules=os.path.basename(rules)):
                raw = [[lemma.decode() for lemma in lemmas]
                       for _, lemmas in lemmas_by_word(program_lemmas(rules, words_bytes, "--no-backoff"))]
                lemmatiser = brantle.Lemmatiser(rules)
                self.assertEqual([lemmatiser.lemmatise(w, backoff=False) for w in words], raw)
                self.assertEqual(lemmatiser.lemmatise_many(words, threads=2, backoff=False), raw)
                backed_off = lemmatiser.lemmatise_many(words)
                self.assertFalse(any("" in lemmas for lemmas in backed_off))
                raw_lemmas += raw
        self.assertTrue(any("" in lemmas for lemmas in raw_lemmas))

    def test_word_lines_as_the_program_writes_them(self):
        lemmatiser = brantle.Lemmatiser(self.rules[1])
        # CR LF line ends, an empty line and a last line without its line feed.
        text = b"walked\r\nflies\n\nStudies\r\nleaves"
        self.assertEqual(lemmatiser.lemmatise_lines(text), program_lemmas(self.rules[1], text))
        self.assertEqual(lemmatiser.lemmatise_lines(self.words_bytes.decode()),
                         program_lemmas(self.rules[1], self.words_bytes).decode())
        self.assertEqual(lemmatiser.lemmatise_lines(text, separator=b" | "),
                         program_lemmas(self.rules[1], text, "-s", " | "))

    def test_counts_as_the_program_reports_them(self):
        for rules in self.rules:
            lemmatiser = brantle.Lemmatiser(rules)
            report = program_lemmas(rules, b"", "-e").decode().splitlines()[0]
            self.assertEqual(report, "rules: %d in %d trees" % (lemmatiser.rule_count, lemmatiser.tree_count))

    def test_loaded_from_bytes_paths_and_pickles_alike(self):
        with open(self.rules[2], "rb") as f:
            data = f.read()
        words = self.words[:500]
        expected = brantle.Lemmatiser(self.rules[2]).lemmatise_many(words)
        for source in (data, bytearray(data), memoryview(data)):
            self.assertEqual(brantle.Lemmatiser(source).lemmatise_many(words), expected)
        import pathlib
        self.assertEqual(brantle.Lemmatiser(pathlib.Path(self.rules[2])).lemmatise_many(words), expected)
        copy = pickle.loads(pickle.dumps(brantle.Lemmatiser(data)))
        self.assertEqual(copy.lemmatise_many(words), expected)

    def test_melded_rules_give_both_files_lemmas(self):
        # Rules of cutoff 0 first, then those of cutoff 2, as rulemeld writes them.
        melded_path = self.path("melded")
        with open(melded_path, "wb") as f:
            f.write(brantle.meld(self.rules[0], brantle.Lemmatiser(self.rules[2])))
        melded = brantle.Lemmatiser(melded_path)
        self.assertEqual(melded.tree_count, 4)
        expected = [[lemma.decode() for lemma in lemmas]
                    for _, lemmas in lemmas_by_word(program_lemmas(melded_path, self.words_bytes))]
        self.assertEqual(melded.lemmatise_many(self.words), expected)
        with open(self.rules[0], "rb") as first, open(self.rules[2], "rb") as second:
            self.assertEqual(brantle.meld(first.read(), second.read()), brantle.meld(self.rules[0], self.rules[2]))

    def test_bulk_and_training_give_up_the_gil(self):
        lemmatiser = brantle.Lemmatiser(self.rules[2])
        words = self.words * 20
        self.assertTrue(runs_without_gil(lambda: lemmatiser.lemmatise_many(words, threads=2)))
        self.assertTrue(runs_without_gil(lambda: brantle.train(SAMPLE, cutoff=1, extra="en")))
        # The probe can tell: a call that keeps the GIL lets nobody in.
        self.assertFalse(runs_without_gil(lambda: sum(range(3_000_000))))


class IndependentLemmatisers(scratch_case):
    def test_a_utf8_and_a_latin1_rule_file_in_one_process(self):
        pairs = sample_pairs() + LATIN1_PAIRS
        utf8_rules = program_rules(write_list(self.path("utf8.txt"), pairs), self.folder)[0]
        latin1_folder = self.path("latin1")
        os.mkdir(latin1_folder)
        latin1_rules = program_rules(write_list(self.path("latin1.txt"), pairs, "latin-1"), latin1_folder)[0]
        utf8 = brantle.Lemmatiser(utf8_rules)
        latin1 = brantle.Lemmatiser(latin1_rules)
        self.assertEqual((utf8.text_mode, latin1.text_mode), ("utf8", "bytes"))

        words = [form for form, _ in LATIN1_PAIRS] + ["Häusern", "Bücher", "walked", "studies"]
        from_utf8 = lemmas_by_word(program_lemmas(utf8_rules, "".join(w + "\n" for w in words).encode()))
        from_latin1 = lemmas_by_word(program_lemmas(latin1_rules, "".join(w + "\n" for w in words).encode("latin-1")))
        # Asked in turns, each gives its own program's lemmas: str for UTF-8, bytes for Latin-1.
        for word, (_, utf8_lemmas), (_, latin1_lemmas) in zip(words, from_utf8, from_latin1):
            self.assertEqual(utf8.lemmatise(word), [lemma.decode() for lemma in utf8_lemmas])
            self.assertEqual(latin1.lemmatise(word.encode("latin-1")), latin1_lemmas)
        self.assertEqual(latin1.lemmatise("Häuser".encode("latin-1")), [b"Haus"])
        self.assertEqual(utf8.lemmatise("Häuser"), ["Haus"])
        self.assertEqual(latin1.lemmatise_many([w.encode("latin-1") for w in words], threads=2),
                         [lemmas for _, lemmas in from_latin1])
        with self.assertRaisesRegex(TypeError, "single-byte"):
            latin1.lemmatise("Häuser")
        with self.assertRaisesRegex(TypeError, "single-byte"):
            latin1.lemmatise_text("Die Häuser.")


if __name__ == "__main__":
    unittest.main()
