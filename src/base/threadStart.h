#pragma once
#include <system_error>
#include <thread>
#include <utility>

#include "brantle/error.h"

namespace brantle {

// The error for a thread the system would not start (too many threads,
// no memory for its stack): "Cannot start a thread: reason", exit status -1.
error threadRefused(const std::system_error& refusal);

// A thread running work(arguments...); a refusal to start it throws threadRefused.
template <class Work, class... Arguments>
std::thread startThread(Work&& work, Arguments&&... arguments) {
    try {
        return std::thread(std::forward<Work>(work), std::forward<Arguments>(arguments)...);
    } catch (const std::system_error& refusal) {
        throw threadRefused(refusal);
    }
}

}  // namespace brantle
