#include "run/trainOutputs.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "brantle/error.h"
#include "base/atomicFile.h"

namespace brantle {

namespace fs = std::filesystem;

void prepareOutputFolder(const std::string& folder) {
    std::error_code code;
    if (fs::is_directory(folder, code)) return;
    if (fs::exists(folder, code))
        throw error(errorKind::output, "cannot use " + folder + " as the output folder: not a folder\n");
    fs::create_directories(folder, code);
    if (code) throw error(errorKind::output, "cannot make the output folder " + folder + ": " + code.message() + "\n");
}

std::string pathIn(const std::string& folder, const std::string& name) {
    if (folder == ".") return name;
    // "out" and "out/" both give "out/rules0", and an empty folder gives "rules0".
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

sideFileFolder::sideFileFolder(const std::string& outputFolder) {
    std::string pattern = pathIn(outputFolder, ".brantle-train-XXXXXX");
    if (!mkdtemp(pattern.data()))
        throw error(errorKind::output, "cannot make a folder for the side files in " + outputFolder + ": " +
                                           std::error_code(errno, std::generic_category()).message() + "\n");
    path_ = pattern;
}

sideFileFolder::~sideFileFolder() {
    std::error_code ignored;
    // The error_code form is used because an exception must not leave a destructor.
    fs::remove_all(path_, ignored);
}

void sideFileFolder::moveInto(const std::string& outputFolder, const std::string& trainerRules) const {
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_, code)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(trainerRules, 0) == 0 &&
            name.find_first_not_of("0123456789", trainerRules.size()) == std::string::npos)
            continue;
        const std::string target = pathIn(outputFolder, name);
        fs::rename(entry.path(), target, code);
        if (code)
            throw error(errorKind::output,
                        "cannot move the side file " + name + " into " + outputFolder + ": " + code.message() + "\n");
    }
    if (code) throw error(errorKind::output, "cannot list the side files in " + path_ + ": " + code.message() + "\n");
}

void writeWhole(const std::string& path, const std::string& bytes, temporaryFileRegistry* temporaries) {
    std::string failure;
    if (!writeFileAtomically(path, bytes, temporaries, failure))
        throw error(errorKind::output, "cannot write " + failure + "\n");
}

std::vector<std::string> writeRuleFiles(const std::string& folder, const std::string& name,
                                        const std::vector<std::string>& ruleFiles,
                                        temporaryFileRegistry* temporaries) {
    // All are written before any is renamed into place: the folder then
    // holds the new set or, when one fails, the old one.
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<atomicFile>> files;
    for (size_t j = 0; j < ruleFiles.size(); ++j) {
        paths.push_back(pathIn(folder, name + std::to_string(j)));
        files.push_back(std::make_unique<atomicFile>(paths.back(), temporaries));
        atomicFile& file = *files.back();
        if (!file.write(ruleFiles[j]) || !file.close())
            throw error(errorKind::output, "cannot write " + file.failure() + "\n");
    }
    // A folder in the way of one would fail its renaming after the others.
    for (const std::string& path : paths) {
        std::error_code ignored;
        if (fs::symlink_status(path, ignored).type() == fs::file_type::directory)
            throw error(errorKind::output, "cannot write " + path + ": " + std::strerror(EISDIR) + "\n");
    }
    for (const std::unique_ptr<atomicFile>& file : files)
        if (!file->commit()) throw error(errorKind::output, "cannot write " + file->failure() + "\n");
    return paths;
}

}  // namespace brantle
