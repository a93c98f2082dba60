#include "base/threadStart.h"

namespace brantle {

error threadRefused(const std::system_error& refusal) {
    return error("Cannot start a thread: " + refusal.code().message() + "\n", -1);
}

}  // namespace brantle
