"""brantle.train against the brantle program: the same rule bytes from a word
list or from pairs, side files only where asked, failures as brantle.Error."""

import os
import signal
import threading
import time
import unittest

import brantle
from brantle_test_support import (HOMOGRAPHS, LATIN1_PAIRS, SAMPLE, program_rules, sample_pairs,
                                  scratch_case, write_list)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class SameRulesAsTheProgram(scratch_case):
    def test_rule_bytes_of_every_cutoff(self):
        homographs = write_list(self.path("homographs.txt"), sample_pairs() + HOMOGRAPHS)
        cases = [
            # list, the program's options, train's keywords, passes
            (SAMPLE, ["-f", "sugar", "-e", "en"], dict(language="en"), 1),
            (homographs, ["-f", "sugar", "-e", "en"], dict(language="en"), 2),
            (homographs, ["-s", "-f", "14", "-e", "en"], dict(function="14", suffix_only=True, language="en"), 2),
        ]
        for word_list, options, keywords, passes in cases:
            with self.subTest(list=os.path.basename(word_list), options=options):
                folder = self.path("program%d" % len(os.listdir(self.folder)))
                os.mkdir(folder)
                expected = [read(p) for p in program_rules(word_list, folder, 2, options)]
                result = brantle.train(word_list, cutoff=2, **keywords)
                self.assertEqual(result["rule_files"], expected)
                self.assertEqual(result["text_mode"], "utf8")
                self.assertEqual(len(result["passes"]), passes)
                for pass_rules in result["passes"]:
                    counts = [brantle.Lemmatiser(rules).rule_count for rules in pass_rules["rule_files"]]
                    self.assertEqual(pass_rules["rule_counts"], counts)
                # The trainer's set-up line and its notes on the rule search are kept apart.
                self.assertNotIn("setCompetitionFunction(", result["output"])
                self.assertNotIn("*****", result["warnings"])
                for line in result["notes"].splitlines():
                    self.assertTrue(line.startswith("***** "), line)

    def test_warnings_that_matter_apart_from_the_notes(self):
        result = brantle.train([("a:b", "ab")] + sample_pairs(), language="en")
        self.assertTrue(result["warnings"].startswith("Left out 1 pairs "), result["warnings"])
        self.assertEqual(len(result["warnings"].splitlines()), 1)
        self.assertIn("***** DANGER ", result["notes"])
        self.assertEqual(result["output"], "")

    def test_pairs_in_memory_and_threads_give_the_lists_rules(self):
        pairs = sample_pairs() + HOMOGRAPHS
        # extra, the former name of language, trains the same.
        from_list = brantle.train(write_list(self.path("list.txt"), pairs), extra="en")["rule_files"]
        self.assertEqual(brantle.train(pairs, language="en")["rule_files"], from_list)
        self.assertEqual(brantle.train(iter([(f.encode(), l.encode()) for f, l in pairs]), language="en")["rule_files"],
                         from_list)
        self.assertEqual(brantle.train(pairs, language="en", threads=1)["rule_files"], from_list)
        self.assertEqual(brantle.train(pairs, language="en", threads=3)["rule_files"], from_list)

    def test_columns_of_a_list_whose_lemma_comes_first(self):
        pairs = sample_pairs()
        flipped = write_list(self.path("flipped.txt"), [(lemma, form) for form, lemma in pairs])
        self.assertEqual(brantle.train(flipped, columns="21", cutoff=1)["rule_files"],
                         brantle.train(pairs, cutoff=1)["rule_files"])

    def test_latin1_pairs_train_in_bytes(self):
        pairs = [(f.encode("latin-1"), l.encode("latin-1")) for f, l in sample_pairs() + LATIN1_PAIRS]
        result = brantle.train(pairs, cutoff=0)
        self.assertEqual(result["text_mode"], "bytes")
        lemmatiser = brantle.Lemmatiser(result["rule_files"][0])
        self.assertEqual(lemmatiser.text_mode, "bytes")
        self.assertEqual(lemmatiser.lemmatise("Füße".encode("latin-1")), ["Fuß".encode("latin-1")])

    def test_side_files_only_in_the_work_folder(self):
        before = set(os.listdir(os.getcwd()))
        brantle.train(SAMPLE, language="en", cutoff=1)
        self.assertEqual(set(os.listdir(os.getcwd())), before)
        result = brantle.train(SAMPLE, language="en", cutoff=1, workdir=self.folder)
        written = os.listdir(self.folder)
        for name in ("counting.tab", "words_en1.txt", "rules0", "rules1"):
            self.assertIn(name, written)
        self.assertEqual(read(self.path("rules1")), result["rule_files"][1])
        self.assertEqual(set(os.listdir(os.getcwd())), before)


class FailuresAsExceptions(scratch_case):
    def test_errors_carry_the_programs_message_and_status(self):
        cases = [
            # what, call, message, exit status
            ("missing list", lambda: brantle.train(self.path("none.txt")), "none.txt", 255 - 256),
            ("unknown function", lambda: brantle.train(SAMPLE, function="nosuch"),
             "Unknown competition function nosuch", 2),
            ("cutoff", lambda: brantle.train(SAMPLE, cutoff=12), "cutoff 12", 1),
            ("threads", lambda: brantle.train(SAMPLE, threads=-1), "threads", 1),
            ("pair with a tab", lambda: brantle.train([("wal\tked", "walk")]), "tab", 1),
            ("missing work folder", lambda: brantle.train(SAMPLE, workdir=self.path("none")), "not a folder", -1),
            ("missing rule file", lambda: brantle.Lemmatiser(self.path("none")), "cannot open", 2),
            ("bad rule bytes", lambda: brantle.Lemmatiser(b"not rules"), "not a valid compact rule file", 2),
            ("bad rule bytes to meld", lambda: brantle.meld(b"\0" * 8, b"not rules"), "not a valid compact rule file", 2),
        ]
        for what, call, message, status in cases:
            with self.subTest(what):
                with self.assertRaises(brantle.Error) as caught:
                    call()
                self.assertIsInstance(caught.exception, RuntimeError)
                self.assertIn(message, str(caught.exception))
                self.assertEqual(caught.exception.exit_status, status)

    def test_wrong_arguments_are_type_and_value_errors(self):
        lemmatiser = brantle.Lemmatiser(brantle.train(sample_pairs(), cutoff=0)["rule_files"][0])
        cases = [
            (TypeError, lambda: brantle.train([("walked",)])),
            (TypeError, lambda: brantle.train([("walked", 3)])),
            (TypeError, lambda: brantle.train(SAMPLE, language=3)),
            (TypeError, lambda: brantle.train(SAMPLE, extra=3)),
            (TypeError, lambda: brantle.train(SAMPLE, language="en", extra="en")),
            (TypeError, lambda: brantle.Lemmatiser(42)),
            (TypeError, lambda: lemmatiser.lemmatise(None)),
            (TypeError, lambda: lemmatiser.lemmatise_many(["walked", 3])),
            (ValueError, lambda: lemmatiser.lemmatise_many(["walked"], threads=-2)),
            (ValueError, lambda: lemmatiser.lemmatise_text("walked", format="xml")),
            (ValueError, lambda: lemmatiser.lemmatise_text("walked", case="upper")),
        ]
        for error, call in cases:
            with self.assertRaises(error):
                call()

    def test_names_of_other_files_are_refused(self):
        # A NUL byte would end the name early: "a\0b" would open "a".
        rules = brantle.train(sample_pairs(), cutoff=0, workdir=self.folder)["rule_files"][0]
        with open(self.path("a"), "wb") as f:
            f.write(rules)
        for call in (lambda: brantle.Lemmatiser(self.path("a") + "\0b"),
                     lambda: brantle.train(self.path("a") + "\0b"),
                     lambda: brantle.train(sample_pairs(), workdir=self.folder + "\0x")):
            with self.assertRaisesRegex(ValueError, "null byte"):
                call()
        # The language code becomes part of file names in the work folder:
        # it must not lead out of it, even where the folders it names exist.
        work = self.path("WD")
        os.mkdir(work)
        for planted in ("ambiguouspairs_", "availabletrainingpairs_", "words_", "statistics_"):
            os.mkdir(os.path.join(work, planted))
        for code in ("/../../esc", "..", ".", "e/n"):
            with self.subTest(code):
                with self.assertRaises(brantle.Error) as caught:
                    brantle.train([("walked", "walk"), ("talked", "talk")], language=code, workdir=work, cutoff=0)
                self.assertIn("must not contain '/'", str(caught.exception))
                self.assertEqual(caught.exception.exit_status, 1)
        self.assertFalse([name for name in os.listdir(self.folder) if name.startswith("esc")])

    def test_ctrl_c_stops_a_training_soon_and_leaves_no_files(self):
        # Some seconds of training: nearly every pair needs a rule of its own.
        state = 12345
        pairs = []
        for _ in range(60000):
            form = ""
            for _ in range(8):
                state = (state * 6364136223846793005 + 1442695040888963407) % 2**64
                form += chr(ord("a") + (state >> 33) % 26)
            pairs.append((form, form[:5] + form[7] + form[6]))
        many = write_list(self.path("many.txt"), pairs)
        work = self.path("work")
        os.mkdir(work)
        for what, call in (("a list, with a work folder", lambda: brantle.train(many, cutoff=1, workdir=work)),
                           ("pairs", lambda: brantle.train(pairs, cutoff=1))):
            with self.subTest(what):
                sent = []
                def interrupt():
                    sent.append(time.monotonic())
                    os.kill(os.getpid(), signal.SIGINT)
                timer = threading.Timer(0.5, interrupt)
                timer.start()
                try:
                    with self.assertRaises(KeyboardInterrupt):
                        call()
                    # Within a second as a rule; more leaves room for a loaded machine.
                    self.assertLess(time.monotonic() - sent[0], 2.0)
                finally:
                    timer.cancel()
        # Stopped before its end, its temporary files removed.
        self.assertEqual([name for name in os.listdir(work) if name.startswith("rules") or name.endswith("~")], [])

if __name__ == "__main__":
    unittest.main()
