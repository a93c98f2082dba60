"""The models that come with brantle: brantle.models(), brantle.load(),
python3 -m brantle, and the clear messages when something is missing.
The models here are stand-ins trained from the bundled sample."""

import os
import shutil
import subprocess
import sys
import unittest

import brantle
from brantle_test_support import LEMMATISE, SAMPLE, scratch_case


def make_models(folder, codes):
    """A models folder: a rule file trained on the sample for each code, and its index."""
    os.makedirs(folder, exist_ok=True)
    rules = brantle.train(SAMPLE, cutoff=0, extra="en")["rule_files"][0]
    with open(os.path.join(folder, "index.tsv"), "w", encoding="utf-8") as index:
        index.write("# code\tsource\taccuracy\n")
        for code in codes:
            with open(os.path.join(folder, code + ".model"), "wb") as f:
                f.write(rules)
            index.write("%s\ten-sample for %s\ttraining pairs 100%%\n" % (code, code))
    return folder


def run_python(arguments, environment, stdin=b"", cwd=None):
    return subprocess.run([sys.executable, *arguments], input=stdin, capture_output=True, env=environment, cwd=cwd)


class Models(scratch_case):
    def setUp(self):
        super().setUp()
        self.models = make_models(self.path("models"), ["en", "xx"])
        self.environment = dict(os.environ, BRANTLE_MODELS=self.models)
        self.saved = os.environ.get("BRANTLE_MODELS")
        os.environ["BRANTLE_MODELS"] = self.models

    def tearDown(self):
        if self.saved is None:
            os.environ.pop("BRANTLE_MODELS", None)
        else:
            os.environ["BRANTLE_MODELS"] = self.saved
        super().tearDown()

    def test_models_are_listed_and_loaded_by_code(self):
        listed = brantle.models()
        self.assertEqual([(m.code, m.source, m.accuracy) for m in listed],
                         [("en", "en-sample for en", "training pairs 100%"),
                          ("xx", "en-sample for xx", "training pairs 100%")])
        self.assertEqual(listed[0].path, os.path.join(self.models, "en.model"))
        english = brantle.load("en")
        self.assertIsInstance(english, brantle.Lemmatiser)
        with open(os.path.join(self.models, "en.model"), "rb") as f:
            self.assertEqual(english.rule_bytes, f.read())
        self.assertEqual(english.lemmatise("studies"), ["study"])

    def test_what_is_missing_is_named(self):
        with self.assertRaises(brantle.Error) as caught:
            brantle.load("de")
        self.assertEqual(str(caught.exception),
                         "no model for the language 'de'; the models are: en, xx (in %s)" % self.models)
        os.remove(os.path.join(self.models, "index.tsv"))
        with self.assertRaises(brantle.Error) as caught:
            brantle.models()
        self.assertEqual(str(caught.exception), "BRANTLE_MODELS is %s, which holds no index.tsv" % self.models)

    def test_the_command_lemmatises_as_brantle_lemmatise_does(self):
        with open(self.path("text.txt"), "w", encoding="utf-8") as f:
            f.write("The dogs barked.\nStudies were made!\n")
        with open(self.path("words.txt"), "w", encoding="utf-8") as f:
            f.write("walked\nflies\n")
        for options in (["words.txt"], ["--text", "text.txt", "text.txt"], ["--text", "--format", "inline", "text.txt"],
                        ["--list-models"]):
            with self.subTest(options=options):
                ours = run_python(["-m", "brantle", *(["--lang", "en"] if options[0] != "--list-models" else []),
                                   *options], self.environment, cwd=self.folder)
                self.assertEqual(ours.returncode, 0, ours.stderr)
                theirs = subprocess.run([LEMMATISE, *(["--lang", "en"] if options[0] != "--list-models" else []),
                                         *options], capture_output=True, env=self.environment, cwd=self.folder)
                self.assertEqual(ours.stdout, theirs.stdout)
        unknown = run_python(["-m", "brantle", "--lang", "de"], self.environment)
        self.assertEqual(unknown.returncode, 1)
        self.assertEqual(unknown.stderr.decode(),
                         "python3 -m brantle: no model for the language 'de'; the models are: en, xx (in %s)\n"
                         % self.models)


class ClearImportErrors(scratch_case):
    def test_a_compiled_part_for_another_interpreter_is_named(self):
        package = os.path.join(self.folder, "brantle")
        shutil.copytree(os.path.dirname(brantle.__file__), package,
                        ignore=shutil.ignore_patterns("_brantle*", "__pycache__"))
        open(os.path.join(package, "_brantle.cpython-39-x86_64-linux-gnu.so"), "wb").close()
        run = run_python(["-c", "import brantle"], dict(os.environ, PYTHONPATH=self.folder))
        self.assertEqual(run.returncode, 1)
        last = run.stderr.decode().strip().splitlines()[-1]
        self.assertTrue(last.startswith("ImportError: brantle cannot load its compiled part _brantle"), last)
        self.assertIn("holds _brantle.cpython-39-x86_64-linux-gnu.so, built for another interpreter", last)
        self.assertIn(sys.executable, last)

    def test_dask_missing_is_a_message_not_a_traceback(self):
        rules = self.path("rules")
        with open(rules, "wb") as f:
            f.write(brantle.train([("dogs", "dog"), ("cats", "cat")], cutoff=0)["rule_files"][0])
        words = self.path("words.txt")
        with open(words, "w") as f:
            f.write("dogs\n")
        # An interpreter without Dask's distributed package.
        hidden = "import sys, runpy; sys.modules['distributed'] = None; sys.argv = ['x', %r, %r]; " \
                 "runpy.run_module('brantle.dask', run_name='__main__')" % (rules, words)
        run = run_python(["-c", hidden], dict(os.environ))
        self.assertEqual(run.returncode, 2)
        message = run.stderr.decode()
        self.assertNotIn("Traceback", message)
        self.assertTrue(message.startswith("python3 -m brantle.dask: brantle.dask needs Dask's distributed package, "
                                           "which this interpreter (%s" % sys.executable), message)


if __name__ == "__main__":
    unittest.main()
