#include "daemon/store/RecordText.h"

#include <vector>

#include "core/base/JsonScan.h"
#include "core/geometry/BoxModel.h"
#include "core/records/PresetSummary.h"
#include "core/records/StoredLayout.h"

namespace orvane::daemon {

namespace {

struct Member {
    std::string_view name;
    std::size_t at = 0;  // of its value in the compact text
    std::size_t size = 0;
};

enum class Read { Refused, Spaced, Compact };

// The members of a top-level object, copied compact to out when given, else found in the
// text itself, which must then be compact already. Refused when the scanner refuses the
// text or a name is escaped or repeated (the library decides those).
Read readMembers(std::string_view text, std::size_t maxDepth, std::string* out, std::vector<Member>& members) {
    scan::JsonScanner scanner(text, maxDepth);
    members.clear();
    if (!scanner.take('{')) return Read::Refused;
    if (out) out->push_back('{');
    if (!scanner.take('}')) {
        do {
            std::string_view name;
            if (!scanner.string(&name) || name.find('\\') != std::string_view::npos || !scanner.take(':'))
                return Read::Refused;
            for (const Member& member : members) {
                if (member.name == name) return Read::Refused;
            }
            if (out) {
                if (members.size() > 0) out->push_back(',');
                out->append("\"").append(name).append("\":");
            } else {
                scanner.peek();
            }
            const std::size_t at = out ? out->size() : scanner.position();
            if (!scanner.value(out, scan::Layout::Written, 0, 1)) return Read::Refused;
            members.push_back({name, at, (out ? out->size() : scanner.position()) - at});
        } while (scanner.take(','));
        if (!scanner.take('}')) return Read::Refused;
    }
    if (out) out->push_back('}');
    if (!scanner.atEnd()) return Read::Refused;
    return out || !scanner.spaceSkipped() ? Read::Compact : Read::Spaced;
}

struct SuperSourceText {
    std::optional<std::string_view> boxes;  // when it is an array
    bool hasArt = false;
};

// The members of a superSource object's compact text that are read without parsing it.
std::optional<SuperSourceText> superSourceText(std::string_view superSource) {
    SuperSourceText read;
    scan::JsonScanner scanner(superSource);
    scanner.watchMembers(0, [&read](std::string_view name, std::string_view value) {
        if (name == "boxes" && value.front() == '[') read.boxes = value;
        if (name == "art") read.hasArt = true;
        return true;
    });
    if (!scanner.value(nullptr, scan::Layout::Compact, 0, 0)) return std::nullopt;
    return read;
}

bool sourcesAreInputIds(const records::StoredLayout& layout) {
    for (const SuperSourceBox& box : layout) {
        if (box.source < 0 || box.source > geometry::kSourceMax) return false;
    }
    return true;
}

}  // namespace

std::optional<RecordText> readRecordText(std::string_view text, std::size_t maxDepth) {
    RecordText read;
    std::vector<Member> members;
    members.reserve(16);
    // Most records come compact, as this program writes them: then the text is its own copy.
    switch (readMembers(text, maxDepth, nullptr, members)) {
    case Read::Refused: return std::nullopt;
    case Read::Compact: read.text = text; break;
    case Read::Spaced:
        read.text.reserve(text.size());
        if (readMembers(text, maxDepth, &read.text, members) != Read::Compact) return std::nullopt;
        break;
    }
    const auto memberText = [&read, &members](std::string_view name) -> std::optional<std::string_view> {
        for (const Member& member : members) {
            if (member.name == name) return std::string_view(read.text).substr(member.at, member.size);
        }
        return std::nullopt;
    };

    const auto id = memberText("id");
    if (!id || id->size() < 3 || id->front() != '"' || id->find('\\') != std::string_view::npos) return std::nullopt;
    read.entry.id = id->substr(1, id->size() - 2);

    std::optional<std::string_view> boxes;
    if (const auto superSource = memberText("superSource")) {
        std::optional<SuperSourceText> members;
        if (superSource->front() == '{') members = superSourceText(*superSource);
        if (members) boxes = members->boxes;
        if (const auto written = boxes ? records::readWrittenLayout(*boxes) : std::nullopt) {
            read.entry.boxes = layoutInSwitcherRange(*written);
            read.inputIdsInRange = !members->hasArt && sourcesAreInputIds(*written);
        } else {
            auto parsed = parseJson(*superSource);
            if (!parsed) return std::nullopt;
            read.entry.boxes = layoutOfSuperSource(parsed.value());
        }
    } else {
        read.inputIdsInRange = true;
    }
    read.entry.summaryText = records::summaryText(memberText, boxes);
    return read;
}

}  // namespace orvane::daemon
