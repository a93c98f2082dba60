#include "base/threadStart.h"

namespace brantle {

error threadRefused(const std::system_error& refusal) {
    return error(errorKind::resource, "Cannot start a thread: " + refusal.code().message() + "\n");
}

}  // namespace brantle
