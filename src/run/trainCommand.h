#pragma once

namespace brantle {

class temporaryFileRegistry;

// The program brantle-train; returns its exit status. The temporary files it
// makes beside its rule files are told to temporaries (when not null), so
// that a signal handler can remove them.
int trainMain(int argc, char** argv, temporaryFileRegistry* temporaries = nullptr);

}  // namespace brantle
