#pragma once

// The current time and new ids, passed in so tests and the fuzzer can fix them.

#include <functional>
#include <string>

namespace orvane::daemon {

struct Stamps {
    std::function<std::string()> now;    // ISO 8601 UTC with milliseconds and a closing Z
    std::function<std::string()> newId;  // a version 4 UUID, lower case

    static Stamps system();
};

std::string isoUtcNow();
std::string randomUuidV4();

}  // namespace orvane::daemon
