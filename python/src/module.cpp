// The Python module brantle._brantle, which the package brantle re-exports.
#include <pybind11/pybind11.h>

#include <string>

#include "brantle/lemmatiser.h"
#include "brantle/version.h"
#include "errors.h"
#include "lemmatiserBinding.h"
#include "modelsBinding.h"
#include "tokens.h"
#include "trainingBinding.h"

namespace py = pybind11;

namespace brantle::python {
namespace {

// Both arguments are turned into rule sets first, since that needs the GIL; melding then works on
// C++ data alone and can run without it. The bytes object is made once the GIL is back.
py::bytes meldRules(py::handle first, py::handle second) {
    const ruleSet a = ruleSetOf(first);
    const ruleSet b = ruleSetOf(second);
    std::string bytes;
    {
        py::gil_scoped_release released;
        bytes = meld(a, b);
    }
    return py::bytes(bytes);
}

}  // namespace
}  // namespace brantle::python

PYBIND11_MODULE(_brantle, module) {
    using namespace brantle::python;
    module.doc() = "Lemmatisation rules: training (brantle), lemmatising (brantle-lemmatise), melding (rulemeld).";
    module.attr("__version__") = BRANTLE_VERSION;
    bindErrors(module);
    bindLemmatiser(module);
    bindTokens(module);
    bindModels(module);
    bindTraining(module);
    module.def("meld", &meldRules, py::arg("first"), py::arg("second"),
               "The bytes of the rule file that rulemeld writes for first and second: for every\n"
               "word the lemmas of first, then those of second. Each is a path, the bytes of a\n"
               "rule file or a Lemmatiser.");
}
