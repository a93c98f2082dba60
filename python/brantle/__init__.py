"""Lemmatisation rules: train them from full forms and lemmas, lemmatise with them.

    import brantle
    rules = brantle.train([("walked", "walk"), ("talked", "talk")], cutoff=0)
    lemmatiser = brantle.Lemmatiser(rules["rule_files"][0])
    lemmatiser.lemmatise("stalked")

brantle.dask lemmatises many files on a Dask cluster.
"""

from ._brantle import Error, Lemmatiser, __version__, meld, train

__all__ = ["Error", "Lemmatiser", "meld", "train", "__version__"]
