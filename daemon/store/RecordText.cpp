#include "daemon/store/RecordText.h"

#include <vector>

#include "core/base/JsonScan.h"
#include "core/records/PresetSummary.h"

namespace orvane::daemon {

namespace {

struct Member {
    std::string_view name;
    std::size_t at = 0;  // of its value in the compact text
    std::size_t size = 0;
};

// The members of a top-level object, copied compact to out; false when the scanner
// refuses the text or a name is escaped or repeated (the library decides those).
bool copyMembers(scan::JsonScanner& scanner, std::string& out, std::vector<Member>& members) {
    if (!scanner.take('{')) return false;
    out.push_back('{');
    if (scanner.take('}')) {
        out.push_back('}');
        return scanner.atEnd();
    }
    do {
        std::string_view name;
        if (!scanner.string(&name) || name.find('\\') != std::string_view::npos || !scanner.take(':')) return false;
        for (const Member& member : members) {
            if (member.name == name) return false;
        }
        if (members.size() > 0) out.push_back(',');
        out.append("\"").append(name).append("\":");
        const std::size_t at = out.size();
        if (!scanner.value(&out, scan::Layout::Written, 0, 1)) return false;
        members.push_back({name, at, out.size() - at});
    } while (scanner.take(','));
    if (!scanner.take('}') || !scanner.atEnd()) return false;
    out.push_back('}');
    return true;
}

// The boxes member of a superSource object's compact text, when it is an array.
std::optional<std::string_view> boxesOf(std::string_view superSource) {
    std::optional<std::string_view> boxes;
    scan::JsonScanner scanner(superSource);
    scanner.watchMembers(0, [&boxes](std::string_view name, std::string_view value) {
        if (name == "boxes" && value.front() == '[') boxes = value;
        return true;
    });
    if (!scanner.value(nullptr, scan::Layout::Compact, 0, 0)) return std::nullopt;
    return boxes;
}

}  // namespace

std::optional<RecordText> readRecordText(std::string_view text, std::size_t maxDepth) {
    RecordText read;
    read.text.reserve(text.size());
    std::vector<Member> members;
    members.reserve(16);
    scan::JsonScanner scanner(text, maxDepth);
    if (!copyMembers(scanner, read.text, members)) return std::nullopt;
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
        if (superSource->front() == '{') boxes = boxesOf(*superSource);
        auto parsed = parseJson(*superSource);
        if (!parsed) return std::nullopt;
        read.entry.boxes = layoutOfSuperSource(parsed.value());
    }
    read.entry.summaryText = records::summaryText(memberText, boxes);
    return read;
}

}  // namespace orvane::daemon
