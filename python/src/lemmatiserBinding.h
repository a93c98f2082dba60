#pragma once
// brantle.Lemmatiser: a loaded rule file and the ways to lemmatise with it.
#include <pybind11/pybind11.h>

#include <string>

#include "brantle/lemmatiser.h"
#include "pythonText.h"

namespace brantle::python {

class pythonLemmatiser {
public:
    // language: whose tokenisation rules running text is cut by ("" for the
    // generic ones).
    explicit pythonLemmatiser(ruleSet rules, std::string language = {});
    const std::string& language() const { return language_; }

    const ruleSet& rules() const { return rules_; }

    pybind11::list lemmatise(pybind11::handle word, pybind11::handle upos, bool backoff);
    pybind11::list lemmatiseMany(pybind11::iterable words, int threads, bool backoff, pybind11::handle upos);
    pybind11::object lemmatiseText(pybind11::handle text, const std::string& format, const std::string& casing,
                                   bool overwrite);
    pybind11::object lemmatiseLines(pybind11::handle text, const std::string& casing, pybind11::handle separator);
    // The tokens of running text (tokens.cpp).
    pybind11::list tokens(pybind11::handle text, const std::string& casing);

private:
    // The kind of a text given in, refused when the rules read single bytes
    // and the text is a str, whose bytes would be UTF-8.
    textKind readInput(pybind11::handle object, std::string& bytes, const char* what) const;

    ruleSet rules_;
    std::string language_;
    lemmatiser single_;  // for lemmatise(), which keeps the GIL
};

// The reading of capitals that a casing argument names (keep, lower, auto).
capitals capitalsOf(const std::string& casing);

// A rule set from a path (str, bytes, os.PathLike), the bytes of a rule file
// (any other bytes-like object) or a Lemmatiser.
ruleSet ruleSetOf(pybind11::handle source);

void bindLemmatiser(pybind11::module_& module);

}  // namespace brantle::python
