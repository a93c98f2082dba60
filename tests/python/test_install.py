"""cmake --install puts the package, compiled part and brantle.dask alike,
into the interpreter's library folder under the prefix, importable from there."""

import os
import subprocess
import sys
import unittest

import brantle
from brantle_test_support import SAMPLE, scratch_case

CHECK = """
import brantle, brantle.dask, sys
assert brantle.__file__.startswith(sys.argv[1]), brantle.__file__
assert brantle.dask.__file__.startswith(sys.argv[1]), brantle.dask.__file__
rules = brantle.train(sys.argv[2], cutoff=1, extra="en")["rule_files"][1]
print(brantle.__version__, brantle.Lemmatiser(rules).lemmatise("studies")[0])
"""

MODELS = """
import brantle, os, sys
assert brantle.__file__.startswith(sys.argv[1]), brantle.__file__
print(os.path.realpath(brantle.models()[0].path), brantle.load("en").lemmatise("studies")[0])
"""


class Installed(scratch_case):
    def test_importable_from_the_prefix(self):
        if os.path.isabs(os.environ["BRANTLE_PYTHON_INSTALL_DIR"]):
            self.skipTest("BRANTLE_PYTHON_INSTALL_DIR is absolute: installing would leave the prefix")
        prefix = self.path("prefix")
        install = subprocess.run([os.environ["CMAKE"], "--install", os.environ["BRANTLE_BUILD_DIR"],
                                  "--prefix", prefix, "--component", "python"], capture_output=True)
        self.assertEqual(install.returncode, 0, install.stderr.decode(errors="replace"))
        folder = os.path.join(prefix, os.environ["BRANTLE_PYTHON_INSTALL_DIR"])
        environment = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
        environment["PYTHONPATH"] = folder
        run = subprocess.run([sys.executable, "-c", CHECK, folder, SAMPLE], capture_output=True, cwd=self.folder,
                             env=environment)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        self.assertEqual(run.stdout.decode().split(), [os.environ["BRANTLE_VERSION"], "study"])

        # The installed package finds the models of its prefix.
        models = os.path.join(prefix, "share", "brantle", "models")
        os.makedirs(models)
        with open(os.path.join(models, "en.model"), "wb") as f:
            f.write(brantle.train(SAMPLE, cutoff=0, extra="en")["rule_files"][0])
        with open(os.path.join(models, "index.tsv"), "w") as f:
            f.write("en\tthe sample\tsample 100%\n")
        environment.pop("BRANTLE_MODELS", None)
        run = subprocess.run([sys.executable, "-c", MODELS, folder], capture_output=True, cwd=self.folder,
                             env=environment)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        self.assertEqual(run.stdout.decode(), os.path.join(os.path.realpath(models), "en.model") + " study\n")


if __name__ == "__main__":
    unittest.main()
