#include "trainingBinding.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "brantle/training.h"
#include "pythonText.h"

namespace py = pybind11;

namespace brantle::python {

namespace {

using pairList = std::vector<std::pair<std::string, std::string>>;

// The pairs, read with the GIL held: a signal (Ctrl-C) raises its exception
// here too, at most some thousand pairs later.
pairList pairsOf(py::handle pairs) {
    constexpr size_t pairsBetweenSignalChecks = 4096;
    pairList result;
    for (const py::handle pair : py::iter(pairs)) {
        if (result.size() % pairsBetweenSignalChecks == 0 && PyErr_CheckSignals() != 0) throw py::error_already_set();
        if (!PySequence_Check(pair.ptr()) || PyUnicode_Check(pair.ptr()) || PySequence_Size(pair.ptr()) != 2)
            throw py::type_error("each training pair must be a (full form, lemma) pair");
        const py::sequence both = py::reinterpret_borrow<py::sequence>(pair);
        std::string form;
        std::string lemma;
        readText(both[0], form, "a full form");
        readText(both[1], lemma, "a lemma");
        result.emplace_back(std::move(form), std::move(lemma));
    }
    return result;
}

py::list bytesList(const std::vector<std::string>& files) {
    py::list list;
    for (const std::string& file : files) list.append(py::bytes(file));
    return list;
}

py::dict dictOf(const trainingResult& result) {
    py::list passes;
    for (const passRules& pass : result.passes) {
        py::dict entry;
        entry["rule_files"] = bytesList(pass.ruleFiles);
        py::list counts;
        for (const int32_t count : pass.ruleCounts) counts.append(count);
        entry["rule_counts"] = counts;
        passes.append(entry);
    }
    py::dict d;
    d["rule_files"] = bytesList(result.ruleFiles);
    d["passes"] = passes;
    d["text_mode"] = result.mode == textMode::utf8 ? "utf8" : "bytes";
    // The set-up line of the competition function and the notes on the rule
    // search are not the user's business: they go apart, under notes.
    const trainingMessages messages = sortTrainingMessages(result.output, result.warnings);
    d["output"] = messageText(messages.output);
    d["warnings"] = messageText(messages.warnings);
    d["notes"] = messageText(messages.notes);
    return d;
}

py::dict trainFrom(py::handle source, const std::string& function, int cutoff, bool suffixOnly, py::handle language,
                   const std::string& columns, int threads, py::handle workdir, py::handle weights, py::handle extra) {
    trainingOptions options;
    options.function = function;
    options.cutoff = cutoff;
    options.suffixOnly = suffixOnly;
    // extra is the former name of language.
    if (!language.is_none() && !extra.is_none()) throw py::type_error("give language or extra (its former name), not both");
    const char* const name = extra.is_none() ? "language" : "extra";
    if (extra.is_none()) extra = language;
    if (!extra.is_none()) {
        if (!PyUnicode_Check(extra.ptr())) throw py::type_error(std::string(name) + " must be a str or None");
        options.language = extra.cast<std::string>();
    }
    options.columns = columns;
    options.threads = threads;
    if (!workdir.is_none()) options.workFolder = pathBytes(workdir);
    if (!weights.is_none()) options.weightsFile = pathBytes(weights);

    std::variant<std::string, pairList> input;
    if (isPath(source))
        input = pathBytes(source);
    else
        input = pairsOf(source);
    // The training runs on a thread of its own while this one looks for
    // signals (Ctrl-C) a few times a second; a signal's exception stops the
    // training at its next interruption point and is raised once it has
    // unwound (its temporary files removed).
    std::optional<py::error_already_set> signal;
    std::optional<trainingResult> result;
    {
        py::gil_scoped_release released;
        const auto keepGoing = [&signal] {
            const py::gil_scoped_acquire held;
            if (PyErr_CheckSignals() == 0) return true;
            signal.emplace();
            return false;
        };
        if (const std::string* path = std::get_if<std::string>(&input))
            result = trainWhile(keepGoing, *path, options);
        else
            result = trainWhile(keepGoing, std::get<pairList>(input), options);
    }
    if (signal) throw std::move(*signal);
    return dictOf(*result);
}

}  // namespace

void bindTraining(py::module_& module) {
    module.def("train", &trainFrom, py::arg("pairs_or_path"), py::arg("function") = "sugar",
               py::arg("cutoff") = 2, py::arg("suffix_only") = false, py::arg("language") = py::none(),
               py::arg("columns") = "123", py::arg("threads") = 0, py::arg("workdir") = py::none(),
               py::arg("weights") = py::none(), py::arg("extra") = py::none(),
               R"(Trains rule files as brantle does, without the GIL.

pairs_or_path: the path of a word list (str, bytes or os.PathLike; its
columns as columns says, brantle -n), or an iterable of (full form, lemma)
pairs of str (UTF-8) or bytes.
function: the competition function by name or number (brantle -f); cutoff:
rule files for the cutoffs 0 to cutoff (-c); suffix_only: suffix rules only
(-s); language: the language code (-e); threads: threads a pass may use (0:
all cores); workdir: an existing folder for the side files that brantle writes
(reports, pair files), no file written without it; weights: a best-weights file
whose last weights are used instead of function; extra: the former name of
language, kept for one release.

Returns a dict: "rule_files" (the bytes of each cutoff's rule file, 0 first,
as brantle -o writes them: both passes combined), "passes" (for each pass a
dict of its own "rule_files" and "rule_counts"), "text_mode" ("utf8", or
"bytes" for a list that is not UTF-8), "output" (what brantle prints on its
standard output, without the set-up line of the competition function),
"warnings" (the warnings that matter: pairs or files the training could not
use) and "notes" (the notes on the inner workings of the rule search, which
brantle prints among its warnings and which do not matter). Raises
brantle.Error on failure.)");
}

}  // namespace brantle::python
