// brantle.models() and brantle.load(): the models that come with brantle,
// found as the programs find them, and in the package's own models folder.
#include "modelsBinding.h"

#include <pybind11/stl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brantle/models.h"

namespace py = pybind11;

namespace brantle::python {

namespace {

// The installed package's way to the models of its install prefix
// (python/CMakeLists.txt), for a module installed by cmake --install.
#ifndef BRANTLE_PYTHON_TO_MODELS
#define BRANTLE_PYTHON_TO_MODELS ""
#endif

// Besides $BRANTLE_MODELS and, for the module of the build tree, the source
// tree's models/: the package's models/ (a wheel's) and the models of the
// install prefix (cmake --install).
std::vector<std::string> packageModelFolders(const std::string& packageFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> folders{(fs::path(packageFolder) / "models").string()};
    if (const std::string toModels = BRANTLE_PYTHON_TO_MODELS; !toModels.empty())
        folders.push_back((fs::path(packageFolder) / toModels).lexically_normal().string());
    return folders;
}

py::tuple modelTuple(const availableModel& m) { return py::make_tuple(m.code, m.source, m.accuracy, m.path); }

// Every model, or with a code the model of that code alone.
py::list findPackageModels(const std::string& packageFolder, const std::string& moduleFile, py::object code) {
    const std::vector<std::string> folders = packageModelFolders(packageFolder);
    py::list models;
    if (!code.is_none()) {
        models.append(modelTuple(findBundledModel(moduleFile, folders, code.cast<std::string>())));
        return models;
    }
    for (const availableModel& m : findBundledModels(moduleFile, folders)) models.append(modelTuple(m));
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
