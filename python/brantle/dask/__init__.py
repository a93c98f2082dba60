"""Lemmatising many files on a Dask cluster.

    from brantle.dask import lemmatise_files
    lemmatise_files("rules2", ["a.txt", "b.txt"], scheduler="tcp://host:8786")

Every file is one task (a file larger than chunk_size is cut into tasks of
about that size, at line ends, or at blank lines for running text and
CoNLL-U, and their outputs are joined in order) that writes its output next
to the input: INPUT + suffix (".lemmas"). The inputs must be at the same
paths on the workers as here (a shared file system). The rule file is read
here and sent to every worker once; each worker process loads it once.

Formats: words (one word per line; "word TAB lemmas" as brantle-lemmatise
writes), tsv, vertical, inline (running text, as Lemmatiser.lemmatise_text)
and conllu (fills the LEMMA column).

The command line: python3 -m brantle.dask RULES FILES... (see --help).
"""

import hashlib
import os
import re
import sys
import threading

import brantle

FORMATS = ("words", "tsv", "vertical", "inline", "conllu")
DEFAULT_CHUNK_SIZE = 32 << 20

# Where a chunk may end: after a line for word lists, after a blank line
# (which ends a sentence) for running text and CoNLL-U.
_LINE_END = re.compile(rb"\n")
_BLANK_LINE = re.compile(rb"\n[ \t\r\f\v]*\n")

# The rule files loaded in this (worker) process, by the digest of their
# bytes, and how often one was loaded.
_loaded = {}
_loads = 0
_loading = threading.Lock()


def _lemmatiser(rules, digest):
    global _loads
    with _loading:
        if digest not in _loaded:
            if len(_loaded) >= 4:
                _loaded.clear()
            _loaded[digest] = brantle.Lemmatiser(rules)
            _loads += 1
        return _loaded[digest]


def loads_in_this_process():
    """How often this process loaded a rule file for a task (client.run
    asks it of every worker)."""
    return _loads


def _case_of(format, case):
    if case is not None:
        return case
    return "keep" if format == "words" else "auto"


def _lemmatise(lemmatiser, data, format, case, overwrite):
    if format == "words":
        return lemmatiser.lemmatise_lines(data, case=case)
    return lemmatiser.lemmatise_text(data, format=format, case=case, overwrite=overwrite)


def _boundary(f, offset, size, pattern):
    """The first place at or after offset where a chunk may begin."""
    if offset <= 0:
        return 0
    if offset >= size:
        return size
    base = offset - 1
    f.seek(base)
    buffer = b""
    while True:
        block = f.read(1 << 20)
        if not block:
            return size
        buffer += block
        found = pattern.search(buffer)
        if found:
            return base + found.end()
        # Keep what may still begin a match.
        cut = buffer.rfind(b"\n")
        cut = len(buffer) if cut < 0 else cut
        base += cut
        buffer = buffer[cut:]


def _write(path, data):
    temporary = path + ".writing"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def _lemmatise_part(rules, digest, path, start, end, output, format, case, overwrite):
    """Lemmatises the bytes of path from the chunk boundary at start to the
    one at end (the whole file with start 0 and end None) into output."""
    lemmatiser = _lemmatiser(rules, digest)
    with open(path, "rb") as f:
        if end is None:
            data = f.read()
        else:
            size = os.fstat(f.fileno()).st_size
            pattern = _LINE_END if format == "words" else _BLANK_LINE
            first, last = _boundary(f, start, size, pattern), _boundary(f, end, size, pattern)
            f.seek(first)
            data = f.read(max(0, last - first))
    _write(output, _lemmatise(lemmatiser, data, format, case, overwrite))
    return output


def _join_parts(parts, output, format):
    """Joins the outputs of a file's chunks in order. In tsv an empty line
    stands between sentences; a chunk ends with a sentence, so one goes
    between the outputs of two chunks."""
    between = b"\n" if format == "tsv" else b""
    temporary = output + ".writing"
    with open(temporary, "wb") as out:
        written = False
        for part in parts:
            with open(part, "rb") as f:
                data = f.read()
            if data:
                if written:
                    out.write(between)
                out.write(data)
                written = True
    os.replace(temporary, output)
    for part in parts:
        os.remove(part)
    return output


def _rule_bytes(rules):
    if isinstance(rules, (bytes, bytearray, memoryview)):
        return bytes(rules)
    if isinstance(rules, brantle.Lemmatiser):
        return rules.rule_bytes
    with open(rules, "rb") as f:
        return f.read()


def _distributed():
    """Dask's Client and LocalCluster, or an ImportError that says what to do."""
    try:
        from distributed import Client, LocalCluster
    except ImportError as e:
        raise ImportError(
            "brantle.dask needs Dask's distributed package, which this interpreter (%s, Python %d.%d) cannot "
            "import (%s); Debian's /usr/bin/python3 has it from python3-dask and python3-distributed: run "
            "brantle.dask with that interpreter, or install them for this one"
            % (sys.executable, sys.version_info[0], sys.version_info[1], e)) from None
    return Client, LocalCluster


def lemmatise_files(rules, files, scheduler=None, format="words", case=None, suffix=".lemmas",
                    chunk_size=DEFAULT_CHUNK_SIZE, overwrite=False, client=None, local_workers=None):
    """Lemmatises every file on a Dask cluster into FILE + suffix and returns
    the output paths, in the order of files.

    rules: a rule file's path or bytes, or a Lemmatiser. scheduler: the
    address of a Dask scheduler ("tcp://host:8786"); without it (and without
    client, an existing distributed.Client) a LocalCluster of local_workers
    worker processes runs here. case: keep, lower or auto; None is keep for
    words and auto otherwise. overwrite: conllu replaces every LEMMA, not only
    "_". A file is cut into chunks of about chunk_size bytes."""
    if format not in FORMATS:
        raise ValueError("format must be one of " + ", ".join(FORMATS) + ", not " + str(format))
    if chunk_size < 1:
        raise ValueError("chunk_size must be at least 1")
    data = _rule_bytes(rules)
    # Fails here, not on every worker, when the rules are no rule file.
    brantle.Lemmatiser(data)
    case = _case_of(format, case)
    files = [os.path.abspath(os.fspath(f)) for f in files]
    sizes = [os.path.getsize(f) for f in files]

    Client, LocalCluster = _distributed()

    cluster = None
    own_client = client is None
    if own_client:
        if scheduler is None:
            cluster = LocalCluster(n_workers=local_workers, threads_per_worker=1, processes=True,
                                   dashboard_address=None)
            client = Client(cluster)
        else:
            client = Client(scheduler)
    try:
        digest = hashlib.sha256(data).hexdigest()
        # A key of its own: an equal key released by an earlier call may still be going.
        scattered = client.scatter(data, broadcast=True, hash=False)
        results = []
        for path, size in zip(files, sizes):
            output = path + suffix
            if size <= chunk_size:
                results.append(client.submit(_lemmatise_part, scattered, digest, path, 0, None, output, format, case,
                                             overwrite, pure=False))
                continue
            parts = [client.submit(_lemmatise_part, scattered, digest, path, start, min(start + chunk_size, size),
                                   "%s.part%06d" % (output, k), format, case, overwrite, pure=False)
                     for k, start in enumerate(range(0, size, chunk_size))]
            results.append(client.submit(_join_parts, parts, output, format, pure=False))
        return client.gather(results)
    finally:
        if own_client:
            client.close()
            if cluster is not None:
                cluster.close()
