#pragma once

// A preset record taken from its JSON text in one pass, without building a JSON value:
// what the library keeps of it, byte for byte what the parsed record would give.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "daemon/store/PresetLibrary.h"

namespace orvane::daemon {

struct RecordText {
    LibraryEntry entry;
    std::string text;  // as compactText writes the parsed record
    // Its boxes are written as the program writes them, each source an input id the switcher
    // takes, and it has no art: no input id in it needs a closer look.
    bool inputIdsInRange = false;
};

// Nothing when the text is not an object that the scanner copies exactly as the record
// would be written (its Written layout, members named once and plainly), nested at most
// maxDepth deep, with an id written as a plain non-empty string: such a record is parsed.
std::optional<RecordText> readRecordText(std::string_view text, std::size_t maxDepth);

}  // namespace orvane::daemon
