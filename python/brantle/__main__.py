"""python3 -m brantle --lang CODE [FILES]: lemmatises with a model that comes with brantle."""

import argparse
import sys

import brantle


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3 -m brantle",
        description="Lemmatise FILES (standard input when there are none) with the model of a language, "
                    "as brantle-lemmatise --lang does: one word per line, running text (--text) or CoNLL-U "
                    "(--conllu).")
    parser.add_argument("files", metavar="FILE", nargs="*", help="the files to lemmatise (- for standard input)")
    parser.add_argument("--lang", metavar="CODE", help="the language of the model (see --list-models)")
    parser.add_argument("--list-models", action="store_true",
                        help="list the models: code, source and accuracy, one line each")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--text", action="store_true", help="running text: a line \"token TAB lemmas\" per token")
    mode.add_argument("--conllu", action="store_true", help="CoNLL-U: fill the LEMMA column where it is _")
    parser.add_argument("--format", choices=("tsv", "vertical", "inline"), default="tsv",
                        help="with --text: how the lemmas are written (default tsv)")
    parser.add_argument("--overwrite", action="store_true", help="with --conllu: replace every LEMMA")
    parser.add_argument("--case", choices=("keep", "lower", "auto"),
                        help="case policy (default: auto for --text and --conllu, keep for words)")
    args = parser.parse_args(argv)
    try:
        if args.list_models:
            if args.lang or args.files:
                parser.error("--list-models takes no other arguments")
            for model in brantle.models():
                print("%s\t%s\t%s" % (model.code, model.source, model.accuracy))
            return 0
        if not args.lang:
            parser.error("give --lang CODE (or --list-models)")
        lemmatiser = brantle.load(args.lang)
        out = sys.stdout.buffer
        written = False
        for name in args.files or ["-"]:
            if name == "-":
                data = sys.stdin.buffer.read()
            else:
                with open(name, "rb") as f:
                    data = f.read()
            if args.text:
                lemmas = lemmatiser.lemmatise_text(data, format=args.format, case=args.case or "auto")
                # Each file is a text of its own: in tsv an empty line parts them.
                if written and args.format == "tsv" and lemmas:
                    out.write(b"\n")
            elif args.conllu:
                lemmas = lemmatiser.lemmatise_text(data, format="conllu", case=args.case or "auto",
                                                   overwrite=args.overwrite)
            else:
                lemmas = lemmatiser.lemmatise_lines(data, case=args.case or "keep")
            out.write(lemmas)
            written = written or bool(lemmas)
        out.flush()
    except brantle.Error as e:
        print("python3 -m brantle: %s" % e, file=sys.stderr)
        return e.exit_status
    except OSError as e:
        print("python3 -m brantle: %s" % e, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
