"""Lemmatisation rules: train them from full forms and lemmas, lemmatise with them.

    import brantle
    lemmatiser = brantle.load("en")        # a model that comes with brantle
    lemmatiser.lemmatise("studies")
    for token in lemmatiser.tokens("The dogs barked."):
        print(token.text, token.lemma, token.start, token.end)

    rules = brantle.train([("walked", "walk"), ("talked", "talk")], cutoff=0)
    lemmatiser = brantle.Lemmatiser(rules["rule_files"][0])
    lemmatiser.lemmatise("stalked")

brantle.dask lemmatises many files on a Dask cluster; python3 -m brantle
lemmatises files with the model of a language.
"""

import os as _os
import sys as _sys
from typing import List, NamedTuple


def _compiled_part_missing(failure):
    """An ImportError that says which interpreter the compiled part was built for."""
    import glob
    import sysconfig
    here = _os.path.dirname(_os.path.abspath(__file__))
    built = sorted(_os.path.basename(p) for p in glob.glob(_os.path.join(here, "_brantle*")))
    wanted = "_brantle" + (sysconfig.get_config_var("EXT_SUFFIX") or ".so")
    message = ("brantle cannot load its compiled part %s for this interpreter (%s, Python %d.%d): %s"
               % (wanted, _sys.executable, _sys.version_info[0], _sys.version_info[1], failure))
    if built:
        message += ("; %s holds %s, built for another interpreter: run the program with that one "
                    "(Debian's /usr/bin/python3 for a build with the defaults) or build brantle for this one "
                    "(pip install . with it, or cmake -DPython_EXECUTABLE=%s)" % (here, ", ".join(built), _sys.executable))
    else:
        message += "; %s holds no compiled part: build the module (cmake --build, or pip install .)" % here
    return ImportError(message)


try:
    from . import _brantle
    from ._brantle import Error, Lemmatiser, Token, __version__, meld, train
except ImportError as _failure:
    raise _compiled_part_missing(_failure) from None

__all__ = ["Error", "Lemmatiser", "Model", "Token", "load", "meld", "models", "train", "__version__"]


class Model(NamedTuple):
    """A model that comes with brantle: its language code, what it was trained
    on, its measured accuracy and the path of its rule file."""

    code: str
    source: str
    accuracy: str
    path: str


def _find(code=None):
    here = _os.path.dirname(_os.path.abspath(__file__))
    return [Model(*entry) for entry in _brantle._find_models(here, _os.path.abspath(_brantle.__file__), code)]


def models() -> List[Model]:
    """The models that come with brantle, in the order of their index.

    They are looked for in $BRANTLE_MODELS when it is set; else, for the module
    of a build tree, in the source tree's models/; else in the package's
    models folder (pip), then in share/brantle/models of the prefix the package
    was installed into with cmake. Raises brantle.Error when there are none.
    """
    return _find()


def load(code: str) -> Lemmatiser:
    """The Lemmatiser of the model of the language code (such as "de").

    Raises brantle.Error naming the codes there are when there is no model
    for code, and when no models are found (see models())."""
    return Lemmatiser(_find(code)[0].path, language=code)
