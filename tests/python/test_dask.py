"""brantle.dask on a local cluster of two worker processes: each output
equals what brantle-lemmatise (word lists) or Lemmatiser.lemmatise_text
(running text, CoNLL-U) makes of the same file, whole or cut into chunks."""

import os
import subprocess
import sys
import unittest

import brantle
from brantle_test_support import (HOMOGRAPHS, program_lemmas, program_rules, sample_pairs, sample_words,
                                  scratch_case, write_list)

try:
    from distributed import Client, LocalCluster
    import brantle.dask as brantle_dask
    missing = None
except ImportError as e:
    missing = "dask or distributed cannot be imported: %s" % e

TEXT = ("Studies show that cats sleep. The DOGS barked at them!\r\n\r\n"
        "Flies walked on the leaves; then they flew.\n   \n\n"
        "\"Who saw it?\" she asked. Nobody answered.\n\n"
        "Studies of INSECTS are studies of flies\n")
CONLLU = ("# sent_id = 1\n1\tStudies\t_\tNOUN\t_\t_\t2\tnsubj\t_\t_\n2\tshow\tshow\tVERB\t_\t_\t0\troot\t_\t_\n"
          "3\tflies\t_\tNOUN\t_\t_\t2\tobj\t_\tSpaceAfter=No\n4\t.\t_\tPUNCT\t_\t_\t2\tpunct\t_\t_\n\n"
          "1-2\tdon't\t_\t_\t_\t_\t_\t_\t_\t_\n1\tdo\t_\tAUX\t_\t_\t0\troot\t_\t_\n2\tn't\t_\tPART\t_\t_\t1\tadvmod\t_\t_\n"
          "3\tWalked\t_\tVERB\t_\t_\t1\tdep\t_\t_\n\n")


def read(path):
    with open(path, "rb") as f:
        return f.read()


@unittest.skipIf(missing, missing)
class OnALocalCluster(scratch_case):
    @classmethod
    def setUpClass(cls):
        cls.cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None)
        cls.client = Client(cls.cluster)

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.cluster.close()

    def setUp(self):
        super().setUp()
        self.rules = program_rules(write_list(self.path("list.txt"), sample_pairs() + HOMOGRAPHS), self.folder)[2]
        self.lemmatiser = brantle.Lemmatiser(self.rules)
        words = sample_words()
        self.word_files = [self.write("words%d.txt" % k, "".join(w + end for w in words[k::3]).encode())
                           for k, end in enumerate(["\n", "\r\n", "\n"])]
        self.text = self.write("text.txt", (TEXT * 40).encode())
        self.conllu = self.write("sentences.conllu", (CONLLU * 40).encode())

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def run_files(self, files, **options):
        return brantle_dask.lemmatise_files(self.rules, files, client=self.client, **options)

    def test_word_lists_as_brantle_lemmatise_writes_them(self):
        outputs = self.run_files(self.word_files)
        self.assertEqual(outputs, [f + ".lemmas" for f in self.word_files])
        for path, output in zip(self.word_files, outputs):
            self.assertEqual(read(output), program_lemmas(self.rules, read(path)))
        # Cut into chunks of a few hundred bytes, at line ends, and joined again.
        chunked = self.run_files(self.word_files, chunk_size=300, suffix=".chunked")
        for path, output in zip(self.word_files, chunked):
            self.assertEqual(read(output), program_lemmas(self.rules, read(path)))
        self.assertFalse([name for name in os.listdir(self.folder) if ".part" in name or ".writing" in name])

    def test_running_text_and_conllu_whole_and_in_chunks(self):
        cases = [(self.text, "tsv", None), (self.text, "vertical", "keep"), (self.text, "inline", "lower"),
                 (self.conllu, "conllu", None)]
        for path, format, case in cases:
            with self.subTest(format=format, case=case):
                expected = self.lemmatiser.lemmatise_text(read(path), format=format, case=case or "auto")
                for chunk_size in (brantle_dask.DEFAULT_CHUNK_SIZE, 200):
                    [output] = self.run_files([path], format=format, case=case, chunk_size=chunk_size,
                                              suffix=".%s%d" % (format, chunk_size))
                    self.assertEqual(read(output), expected)

    def test_rules_load_once_in_each_worker(self):
        for chunk_size in (100, 1000, 10000):
            self.run_files(self.word_files + [self.text], chunk_size=chunk_size)
        loads = self.client.run(brantle_dask.loads_in_this_process)
        self.assertEqual(len(loads), 2)
        self.assertTrue(all(n <= 1 for n in loads.values()), loads)
        self.assertGreaterEqual(sum(loads.values()), 1)

    def test_failures_reach_the_caller(self):
        with self.assertRaises(brantle.Error):
            brantle_dask.lemmatise_files(b"not rules", self.word_files, client=self.client)
        with self.assertRaises(FileNotFoundError):
            self.run_files([self.path("none.txt")])
        with self.assertRaises(ValueError):
            self.run_files(self.word_files, format="xml")

    def test_command_line_on_a_cluster_of_its_own(self):
        run = subprocess.run([sys.executable, "-m", "brantle.dask", self.rules, *self.word_files[:2],
                              "--workers", "2", "--suffix", ".cli"], capture_output=True, cwd=self.folder)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        self.assertEqual(run.stdout.decode().splitlines(), [f + ".cli" for f in self.word_files[:2]])
        for path in self.word_files[:2]:
            self.assertEqual(read(path + ".cli"), program_lemmas(self.rules, read(path)))
        bad = subprocess.run([sys.executable, "-m", "brantle.dask", self.path("none"), self.word_files[0]],
                             capture_output=True, cwd=self.folder)
        self.assertEqual(bad.returncode, 2)
        self.assertIn(b"none", bad.stderr)


if __name__ == "__main__":
    unittest.main()
