// The bundled models as the public API gives them (include/brantle/models.h)
// over the lemmatise subsystem's catalogue.
#include "brantle/models.h"

#include "lemmatise/bundledModels.h"

namespace brantle {

namespace {

modelCatalogue catalogueFor(const std::string& file, const std::vector<std::string>& folders) {
    modelSearch search;
    search.fromEnvironment = environmentModels();
    if (std::string tree = buildTreeModels(file); !tree.empty())
        search.folders.push_back(std::move(tree));
    else
        search.folders = folders;
    return findModels(search);
}

availableModel publicModel(const bundledModel& m) { return {m.code, m.source, m.accuracy, m.path}; }

}  // namespace

std::vector<availableModel> findBundledModels(const std::string& file, const std::vector<std::string>& folders) {
    std::vector<availableModel> models;
    for (const bundledModel& m : catalogueFor(file, folders).models) models.push_back(publicModel(m));
    return models;
}

availableModel findBundledModel(const std::string& file, const std::vector<std::string>& folders,
                                std::string_view code) {
    return publicModel(catalogueFor(file, folders).find(code));
}

}  // namespace brantle
