"""The surface tokens of CoNLL-U files, for the tokenisation tools.

The surface tokens of a sentence are its word lines outside multiword ranges
and the ranges themselves ("4-5 du"), not the words inside a range nor empty
nodes: what a tokeniser of running text gives.
"""


def decoded(data):
    """Text of bytes; bytes that are not UTF-8 kept as lone surrogates."""
    return data.decode("utf-8", "surrogateescape")


def read_sentences(path):
    """Yields (text, surface forms) per sentence."""
    text = None
    forms = []
    range_end = 0
    with open(path, "rb") as f:
        for line in f:
            line = decoded(line.rstrip(b"\r\n"))
            if not line:
                if text is not None:
                    yield text, forms
                text, forms, range_end = None, [], 0
                continue
            if line.startswith("#"):
                if line.startswith("# text = "):
                    text = line[len("# text = "):]
                continue
            cols = line.split("\t")
            if len(cols) < 2:
                continue
            ident = cols[0]
            if "." in ident:
                continue  # empty node
            if "-" in ident:
                first, last = ident.split("-")
                range_end = int(last)
                forms.append(cols[1])
                continue
            if int(ident) <= range_end:
                continue  # a word inside a multiword range
            forms.append(cols[1])
    if text is not None:
        yield text, forms
