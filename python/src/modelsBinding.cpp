// brantle.models() and brantle.load(): the models that come with brantle,
// found as the programs find them, and in the package's own models folder.
#include "modelsBinding.h"

#include <pybind11/stl.h>

#include <filesystem>
#include <string>

#include "lemmatise/bundledModels.h"

namespace py = pybind11;

namespace brantle::python {

namespace {

// The installed package's way to the models of its install prefix
// (python/CMakeLists.txt), for a module installed by cmake --install.
#ifndef BRANTLE_PYTHON_TO_MODELS
#define BRANTLE_PYTHON_TO_MODELS ""
#endif

// $BRANTLE_MODELS; else, for the module of the build tree, the source tree's
// models/; else the package's models/ (a wheel's) and the models of the
// install prefix (cmake --install).
modelSearch packageModelSearch(const std::string& packageFolder, const std::string& moduleFile) {
    namespace fs = std::filesystem;
    modelSearch search;
    search.fromEnvironment = environmentModels();
    if (std::string tree = buildTreeModels(moduleFile); !tree.empty()) {
        search.folders.push_back(std::move(tree));
        return search;
    }
    search.folders.push_back((fs::path(packageFolder) / "models").string());
    if (const std::string toModels = BRANTLE_PYTHON_TO_MODELS; !toModels.empty())
        search.folders.push_back((fs::path(packageFolder) / toModels).lexically_normal().string());
    return search;
}

py::tuple modelTuple(const bundledModel& m) { return py::make_tuple(m.code, m.source, m.accuracy, m.path); }

// Every model, or with a code the model of that code alone.
py::list findPackageModels(const std::string& packageFolder, const std::string& moduleFile, py::object code) {
    const modelCatalogue catalogue = findModels(packageModelSearch(packageFolder, moduleFile));
    py::list models;
    if (!code.is_none()) {
        models.append(modelTuple(catalogue.find(code.cast<std::string>())));
        return models;
    }
    for (const bundledModel& m : catalogue.models) models.append(modelTuple(m));
    return models;
}

}  // namespace

void bindModels(py::module_& module) {
    module.def("_find_models", &findPackageModels, py::arg("package_folder"), py::arg("module_file"),
               py::arg("code") = py::none(),
               "(code, source, accuracy, path) for each model, or for the model of code;\n"
               "raises brantle.Error when there is none.");
}

}  // namespace brantle::python
