#include "core/records/PresetFileName.h"

namespace orvane::records {

namespace {
bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
}  // namespace

std::string presetFileName(std::string_view name) {
    std::string base;
    base.reserve(name.size());
    // Works on bytes: every byte of a multi-byte UTF-8 character is outside ASCII, so a
    // run of them folds into one "-" with its neighbours.
    for (char c : name) {
        if (isAsciiAlnum(c))
            base.push_back(c);
        else if (base.empty() || base.back() != '-')
            base.push_back('-');
    }
    if (!base.empty() && base.front() == '-') base.erase(0, 1);
    if (!base.empty() && base.back() == '-') base.pop_back();
    if (base.empty()) base = "preset";
    return base + ".json";
}

}  // namespace orvane::records
