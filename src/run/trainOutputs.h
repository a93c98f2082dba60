#pragma once
// The files brantle-train leaves in its output folder: the rule files, and
// with --reports the trainer's side files and its warnings.
#include <string>
#include <vector>

namespace brantle {

class temporaryFileRegistry;

// Makes the output folder when it is missing. Throws brantle::error (status
// 2) when it cannot be made or is not a folder.
void prepareOutputFolder(const std::string& folder);

// A hidden folder inside the output folder where a run keeps its side files
// until they are moved beside the rule files; removed with its content when
// the object goes.
class sideFileFolder {
public:
    explicit sideFileFolder(const std::string& outputFolder);
    ~sideFileFolder();
    sideFileFolder(const sideFileFolder&) = delete;
    sideFileFolder& operator=(const sideFileFolder&) = delete;

    const std::string& path() const { return path_; }

    // Moves every file into the output folder, replacing files of the same
    // name, except the trainer's own rule files (named trainerRules followed
    // by digits, or trainerRules alone), which the caller writes under names
    // of its own.
    void moveInto(const std::string& outputFolder, const std::string& trainerRules) const;

private:
    std::string path_;
};

// The path of a file in folder (the name alone in the current folder).
std::string pathIn(const std::string& folder, const std::string& name);

// Writes name0 ... nameN in folder, file j holding ruleFiles[j], each through
// a temporary file beside it (told to temporaries, which may be null); they
// are renamed into place only when all are written, so a failure leaves the
// earlier files. Returns the paths. Throws brantle::error (status 2) when one
// cannot be written.
std::vector<std::string> writeRuleFiles(const std::string& folder, const std::string& name,
                                        const std::vector<std::string>& ruleFiles,
                                        temporaryFileRegistry* temporaries);

// Writes a whole file the same way.
void writeWhole(const std::string& path, const std::string& bytes, temporaryFileRegistry* temporaries);

}  // namespace brantle
