#pragma once
// brantle.Token: a token of running text with its lemmas and offsets.
#include <pybind11/pybind11.h>

#include <cstddef>

namespace brantle::python {

struct token {
    pybind11::object text;
    pybind11::list lemmas;  // never empty
    bool isWord = false;
    size_t start = 0;
    size_t end = 0;
    size_t sentence = 0;
};

void bindTokens(pybind11::module_& module);

}  // namespace brantle::python
