#pragma once
#include <pybind11/pybind11.h>

namespace brantle::python {

void bindModels(pybind11::module_& module);

}  // namespace brantle::python
