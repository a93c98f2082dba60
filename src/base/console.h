#pragma once

namespace brantle {

// Text for an absent string in printed messages; never hand null to printf.
inline const char* orNull(const char* text) { return text ? text : "(null)"; }

}  // namespace brantle
