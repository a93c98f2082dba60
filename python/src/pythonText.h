#pragma once
// Texts between Python and the library: str is UTF-8 text, bytes (or any
// other bytes-like object) are taken as they are.
#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace brantle::python {

// Which kind of Python object a text came as, and so goes back as.
enum class textKind { str, bytes };

// The bytes of a str (as UTF-8; lone surrogates that surrogateescape made
// go back to the bytes they stand for) or of a bytes-like object. Throws
// TypeError, naming what, for any other object.
textKind readText(pybind11::handle object, std::string& bytes, const char* what);

// A str (UTF-8, bytes that are not UTF-8 kept with surrogateescape) or a
// bytes object holding bytes.
pybind11::object toPython(std::string_view bytes, textKind kind);

// A message for people: UTF-8, with any other byte shown as a \x escape.
pybind11::str messageText(std::string_view bytes);

// A file system path (str, bytes or os.PathLike) as the bytes the system
// takes; ValueError when it holds a NUL byte.
std::string pathBytes(pybind11::handle path);

// True for the objects taken as a path: str, bytes and os.PathLike.
bool isPath(pybind11::handle object);

}  // namespace brantle::python
