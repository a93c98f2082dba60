#pragma once
// brantle.train: training rule files from a word list or from pairs.
#include <pybind11/pybind11.h>

namespace brantle::python {

void bindTraining(pybind11::module_& module);

}  // namespace brantle::python
