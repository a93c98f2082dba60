#pragma once
#include <cstdint>
#include <memory>

#include "rules/rulePair.h"

namespace brantle::testing {

struct counts {
    int32_t RR = 0, RW = 0, WR = 0, WW = 0, RN = 0, WN = 0;
};

// A candidate outside any store with the given six counts.
inline std::unique_ptr<candidateRule> countedCandidate(const counts& c) {
    auto v = std::make_unique<candidateRule>(fullRulePair(), nullptr);
    v->RR = c.RR;
    v->RW = c.RW;
    v->WR = c.WR;
    v->WW = c.WW;
    v->RN = c.RN;
    v->WN = c.WN;
    return v;
}

}  // namespace brantle::testing
