"""python3 -m brantle.dask RULES FILES...: lemmatises files on a Dask cluster."""

import argparse
import sys

import brantle
from brantle.dask import DEFAULT_CHUNK_SIZE, FORMATS, lemmatise_files


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3 -m brantle.dask",
        description="Lemmatise FILES with the rule file RULES on a Dask cluster, one task per file "
                    "(or per chunk of a large file), each output written next to its input as FILE+SUFFIX.")
    parser.add_argument("rules", metavar="RULES", help="a rule file written by brantle or rulemeld")
    parser.add_argument("files", metavar="FILES", nargs="+", help="the files to lemmatise")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="the Dask scheduler, e.g. tcp://host:8786 (default: a local cluster)")
    parser.add_argument("--format", choices=FORMATS, default="words",
                        help="words: one word per line (default); tsv, vertical, inline: running text; "
                             "conllu: fill the LEMMA column")
    parser.add_argument("--case", choices=("keep", "lower", "auto"),
                        help="case policy (default: keep for words, auto otherwise)")
    parser.add_argument("--overwrite", action="store_true", help="conllu: replace every LEMMA, not only _")
    parser.add_argument("--suffix", default=".lemmas", help="added to each input's name (default .lemmas)")
    parser.add_argument("--chunk-size", type=int, default=DEFAULT_CHUNK_SIZE, metavar="BYTES",
                        help="cut larger files into tasks of about this size (default %(default)s)")
    parser.add_argument("--workers", type=int, metavar="N", help="worker processes of the local cluster")
    args = parser.parse_args(argv)
    try:
        outputs = lemmatise_files(args.rules, args.files, scheduler=args.scheduler, format=args.format,
                                  case=args.case, suffix=args.suffix, chunk_size=args.chunk_size,
                                  overwrite=args.overwrite, local_workers=args.workers)
    except brantle.Error as e:
        print(e, file=sys.stderr)
        return 2
    except (ImportError, OSError, ValueError) as e:
        print("python3 -m brantle.dask: %s" % e, file=sys.stderr)
        return 2
    for output in outputs:
        print(output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
