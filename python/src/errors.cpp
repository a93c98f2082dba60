/*
 * Makes the Python class brantle.Error at import and registers a translator that pybind11 runs
 * when a C++ exception leaves a bound function. A brantle::error becomes an instance of that
 * class; other exceptions pass on to the next translator.
 */
#include "errors.h"

#include <string>

#include "brantle/error.h"
#include "pythonText.h"

namespace py = pybind11;

namespace brantle::python {

namespace {

// The type made when the module is imported; it lives as long as the
// interpreter, as the module's types do.
PyObject* errorType = nullptr;

const char* const errorDoc =
    "A failure of brantle: the message that the programs print for it and, as\n"
    "exit_status, the status they end with.";

void raise(const brantle::error& e) {
    std::string message = e.what();
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // The instance is made by hand, not left to PyErr_SetObject, because the status has to be set
    // on it.
    const py::object exception = py::reinterpret_borrow<py::object>(errorType)(messageText(message));
    exception.attr("exit_status") = e.exitStatus();
    PyErr_SetObject(errorType, exception.ptr());
}

}  // namespace

void bindErrors(py::module_& module) {
    py::dict attributes;
    attributes["exit_status"] = py::none();
    errorType = PyErr_NewExceptionWithDoc("brantle.Error", errorDoc, PyExc_RuntimeError, attributes.ptr());
    if (!errorType) throw py::error_already_set();
    module.attr("Error") = py::handle(errorType);
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const brantle::error& e) {
            try {
                raise(e);
            } catch (py::error_already_set& failed) {
                // Making the exception can itself fail in Python; that error then becomes the
                // pending one in place of e.
                failed.restore();
            }
        }
    });
}

}  // namespace brantle::python
