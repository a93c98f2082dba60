#pragma once
// brantle.Error: brantle::error as a Python exception.
#include <pybind11/pybind11.h>

namespace brantle::python {

// Adds the exception type Error (a RuntimeError whose exit_status is the
// status the programs end with) to the module, and turns every
// brantle::error that reaches Python into it.
void bindErrors(pybind11::module_& module);

}  // namespace brantle::python
