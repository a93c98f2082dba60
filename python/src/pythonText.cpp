#include "pythonText.h"

namespace py = pybind11;

namespace brantle::python {

namespace {

// For calls that return a new reference: takes it over, or throws the Python error already set
// when the result is null.
py::object checked(PyObject* made) {
    if (!made) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
}

}  // namespace

textKind readText(py::handle object, std::string& bytes, const char* what) {
    if (PyUnicode_Check(object.ptr())) {
        Py_ssize_t size = 0;
        if (const char* utf8 = PyUnicode_AsUTF8AndSize(object.ptr(), &size)) {
            bytes.assign(utf8, static_cast<size_t>(size));
            return textKind::str;
        }
        // Lone surrogates have no UTF-8 of their own.
        PyErr_Clear();
        // surrogateescape turns U+DCE9 back into the byte E9; a surrogate outside U+DC80 to U+DCFF
        // still raises UnicodeEncodeError.
        const py::object encoded = checked(PyUnicode_AsEncodedString(object.ptr(), "utf-8", "surrogateescape"));
        bytes.assign(PyBytes_AS_STRING(encoded.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(encoded.ptr())));
        return textKind::str;
    }
    if (PyBytes_Check(object.ptr())) {
        bytes.assign(PyBytes_AS_STRING(object.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(object.ptr())));
        return textKind::bytes;
    }
    if (PyObject_CheckBuffer(object.ptr())) {
        Py_buffer view;
        // PyBUF_SIMPLE asks for one contiguous run of bytes, so a memoryview with gaps raises
        // here.
        if (PyObject_GetBuffer(object.ptr(), &view, PyBUF_SIMPLE) != 0) throw py::error_already_set();
        bytes.assign(static_cast<const char*>(view.buf), static_cast<size_t>(view.len));
        PyBuffer_Release(&view);
        return textKind::bytes;
    }
    throw py::type_error(std::string(what) + " must be str or bytes, not " +
                         std::string(py::str(py::type::handle_of(object).attr("__name__"))));
}

py::object toPython(std::string_view bytes, textKind kind) {
    if (kind == textKind::bytes) return py::bytes(bytes.data(), bytes.size());
    return checked(PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape"));
}

// Meant for one direction: the byte E9 becomes the four characters \xe9, which can no longer be
// told from the same characters in the message.
py::str messageText(std::string_view bytes) {
    return py::reinterpret_borrow<py::str>(
        checked(PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "backslashreplace")));
}

std::string pathBytes(py::handle path) {
    const py::object encoded = py::module_::import("os").attr("fsencode")(path);
    std::string bytes = py::bytes(encoded);
    // The system would end the name at the NUL and open another file.
    if (bytes.find('\0') != std::string::npos) throw py::value_error("embedded null byte in path");
    return bytes;
}

bool isPath(py::handle object) {
    return PyUnicode_Check(object.ptr()) || PyBytes_Check(object.ptr()) ||
           py::isinstance(object, py::module_::import("os").attr("PathLike"));
}

}  // namespace brantle::python
