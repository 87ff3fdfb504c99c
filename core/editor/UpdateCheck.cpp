/*
 * Decides whether a published version beats the running one and updates the notice to match. The
 * version text is first read from the manifest by manifestVersion; takeCheckResult then compares
 * it through isNewerVersion, which splits both versions at their dots and compares the parts as
 * numbers. Text that is not a number travels as NaN, so no separate error path is needed.
 */
#include "core/editor/UpdateCheck.h"

#include "core/base/JsonReaders.h"

#include <cmath>
#include <limits>
#include <vector>

namespace orvane::ui {

namespace {

// Marks an unreadable part. Any subtraction with it is NaN again, which isNewerVersion tests for.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// The parts are views into the given text, which must outlive them. There is at least one part:
// empty text gives one empty part, and "1..2" gives three with an empty middle.
std::vector<std::string_view> splitAtDots(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A part read as a decimal number: blanks around it ignored, empty as 0, an optional sign,
// then digits only; anything else is not a number.
double partValue(std::string_view part) {
    while (!part.empty() && isBlank(part.front())) part.remove_prefix(1);
    while (!part.empty() && isBlank(part.back())) part.remove_suffix(1);
    if (part.empty()) return 0;
    double sign = 1;
    if (part.front() == '+' || part.front() == '-') {
        sign = part.front() == '-' ? -1 : 1;
        part.remove_prefix(1);
    }
    // A sign with nothing after it is not a number, unlike a wholly empty part.
    if (part.empty()) return kNotANumber;
    double value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') return kNotANumber;
        value = value * 10 + (c - '0');
    }
    return sign * value;
}

}  // namespace

std::optional<std::string> manifestVersion(std::string_view manifestText) {
    const auto manifest = parseJson(manifestText);
    if (!manifest || !manifest->is_object()) return std::nullopt;
    const auto version = manifest->find("version");
    if (version == manifest->end() || !version->is_string()) return std::nullopt;
    std::string text = version->get<std::string>();
    if (text.empty()) return std::nullopt;
    return text;
}

bool isNewerVersion(std::string_view published, std::string_view running) {
    const auto mine = splitAtDots(running);
    const auto theirs = splitAtDots(published);
    for (std::size_t n = 0; n < theirs.size(); ++n) {
        // Numbers are compared, not characters, so 1.10 is newer than 1.9. Running parts beyond
        // the published ones are not looked at: 1.0 is not newer than 1.0.1.
        const double difference = partValue(theirs[n]) - (n < mine.size() ? partValue(mine[n]) : 0);
        // The NaN test is needed because NaN == 0 is false; without it an unreadable part would
        // end the comparison as "not newer".
        if (std::isnan(difference) || difference == 0) continue;
        return difference > 0;
    }
    return false;
}

void takeCheckResult(UpdateState& state, const std::string& published, const std::string& running,
                     bool userRequested) {
    if (isNewerVersion(published, running)) {
        // The whole state is replaced, so an offered version and a message are not held together
        // and an earlier one does not linger.
        state = {published, std::nullopt, false};
    } else if (userRequested) {
        state = {std::nullopt, "Orvane " + running + " is up to date.", false};
    }
}

}  // namespace orvane::ui
