"""The type stubs of the compiled part name what the module has, no more, no less."""

import ast
import os
import unittest

import brantle
from brantle import _brantle


def public(names):
    return {n for n in names if not n.startswith("__")}


class Stubs(unittest.TestCase):
    def test_the_stubs_match_the_module(self):
        package = os.path.dirname(brantle.__file__)
        self.assertTrue(os.path.isfile(os.path.join(package, "py.typed")))
        with open(os.path.join(package, "_brantle.pyi"), encoding="utf-8") as f:
            tree = ast.parse(f.read())
        classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}
        functions = {node.name for node in tree.body if isinstance(node, ast.FunctionDef)}
        runtime = {name for name in public(dir(_brantle)) if not isinstance(getattr(_brantle, name), str)}
        self.assertEqual(set(classes) | functions, runtime)
        for name, node in classes.items():
            with self.subTest(cls=name):
                stubbed = {item.name for item in node.body if isinstance(item, ast.FunctionDef)}
                stubbed |= {item.target.id for item in node.body if isinstance(item, ast.AnnAssign)}
                cls = getattr(_brantle, name)
                own = public(vars(cls)) - {"_pybind11_conduit_v1_"}
                if issubclass(cls, BaseException):
                    own -= public(dir(RuntimeError))
                self.assertEqual(public(stubbed), own)


if __name__ == "__main__":
    unittest.main()
