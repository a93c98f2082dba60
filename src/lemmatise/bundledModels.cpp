#include "lemmatise/bundledModels.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/printable.h"
#include "brantle/error.h"
#include "lemmatise/ruleFile.h"

// Set by the build (cmake/brantleModels.cmake): the build tree, the source
// tree's models/ and the way from the programs' folder to the installed models.
#ifndef BRANTLE_BUILD_TREE
#define BRANTLE_BUILD_TREE ""
#endif
#ifndef BRANTLE_SOURCE_MODELS
#define BRANTLE_SOURCE_MODELS ""
#endif
#ifndef BRANTLE_BIN_TO_MODELS
#define BRANTLE_BIN_TO_MODELS "../share/brantle/models"
#endif

namespace brantle {

namespace {

namespace fs = std::filesystem;

constexpr const char* indexName = "index.tsv";
constexpr size_t indexSizeLimit = 1 << 20;

bool validCode(std::string_view code) {
    if (code.empty()) return false;
    for (const char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string text;
    for (size_t k = 0; k < parts.size(); ++k) text += (k ? between : "") + parts[k];
    return text;
}

bool isFolder(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

bool hasIndex(const std::string& folder) {
    std::error_code ignored;
    return fs::is_regular_file(fs::path(folder) / indexName, ignored);
}

}  // namespace

std::string runningProgram(const char* argv0) {
    std::error_code failed;
    const fs::path self = fs::read_symlink("/proc/self/exe", failed);
    if (!failed) return self.string();
    return argv0 ? argv0 : "";
}

std::string buildTreeModels(const std::string& path) {
    const std::string tree = BRANTLE_BUILD_TREE;
    if (tree.empty() || path.empty()) return {};
    std::error_code ignored;
    const fs::path where = fs::weakly_canonical(path, ignored);
    const fs::path build = fs::weakly_canonical(tree, ignored);
    const std::string relative = where.lexically_relative(build).generic_string();
    if (relative.empty() || relative == ".." || relative.rfind("../", 0) == 0) return {};
    return BRANTLE_SOURCE_MODELS;
}

std::string environmentModels() {
    const char* env = std::getenv("BRANTLE_MODELS");
    return env ? env : "";
}

modelSearch programModelSearch(const std::string& executable) {
    modelSearch search;
    search.fromEnvironment = environmentModels();
    if (std::string tree = buildTreeModels(executable); !tree.empty())
        search.folders.push_back(std::move(tree));
    else if (!executable.empty())
        search.folders.push_back((fs::path(executable).parent_path() / BRANTLE_BIN_TO_MODELS).lexically_normal());
    return search;
}

const bundledModel& modelCatalogue::find(std::string_view code) const {
    for (const bundledModel& m : models)
        if (m.code == code) return m;
    std::vector<std::string> codes;
    for (const bundledModel& m : models) codes.push_back(m.code);
    throw error(errorKind::usage, "no model for the language '" + printable(code) + "'; the models are: " +
                                      joined(codes, ", ") + " (in " + printable(folder) + ")\n");
}

modelCatalogue readModelIndex(const std::string& folder) {
    const std::string path = (fs::path(folder) / indexName).string();
    std::string bytes;
    std::string problem;
    if (!readWholeFile(path, bytes, problem, indexSizeLimit)) throw error(errorKind::input, problem + "\n");
    modelCatalogue catalogue;
    catalogue.folder = folder;
    size_t lineNumber = 0;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const auto malformed = [&](const std::string& what) {
            return error(errorKind::format, printable(path) + ":" + std::to_string(lineNumber) + ": " + what + "\n");
        };
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos)
            throw malformed("expected three tab-separated fields: code, source, accuracy");
        bundledModel model;
        model.code = line.substr(0, tab1);
        model.source = line.substr(tab1 + 1, tab2 - tab1 - 1);
        model.accuracy = line.substr(tab2 + 1);
        if (!validCode(model.code))
            throw malformed("the code '" + printable(model.code) + "' is not letters, digits, _ and - only");
        for (const bundledModel& earlier : catalogue.models)
            if (earlier.code == model.code) throw malformed("the code '" + model.code + "' is listed twice");
        model.path = (fs::path(folder) / (model.code + ".model")).string();
        catalogue.models.push_back(std::move(model));
    }
    if (catalogue.models.empty()) throw error(errorKind::format, printable(path) + ": lists no model\n");
    return catalogue;
}

modelCatalogue findModels(const modelSearch& search) {
    if (!search.fromEnvironment.empty()) {
        if (!isFolder(search.fromEnvironment))
            throw error(errorKind::input,
                        "BRANTLE_MODELS is " + printable(search.fromEnvironment) + ", which is no folder\n");
        if (!hasIndex(search.fromEnvironment))
            throw error(errorKind::input,
                        "BRANTLE_MODELS is " + printable(search.fromEnvironment) + ", which holds no index.tsv\n");
        return readModelIndex(search.fromEnvironment);
    }
    std::vector<std::string> looked;
    for (const std::string& folder : search.folders) {
        if (folder.empty()) continue;
        if (hasIndex(folder)) return readModelIndex(folder);
        looked.push_back(printable(folder));
    }
    throw error(errorKind::input, "no models found: no index.tsv in " +
                                      (looked.empty() ? std::string("any folder") : joined(looked, ", ")) +
                                      " (set BRANTLE_MODELS to a folder of models)\n");
}

std::string modelListing(const modelCatalogue& catalogue) {
    std::string text;
    for (const bundledModel& m : catalogue.models) text += m.code + "\t" + m.source + "\t" + m.accuracy + "\n";
    return text;
}

}  // namespace brantle
