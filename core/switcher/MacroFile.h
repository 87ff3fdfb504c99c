#pragma once

// The macro file that the switcher's own control software imports and exports: an XML
// profile holding a pool of macros, each op an element named after it with its fields as
// attributes. Fractions are written as the panel shows them (%g of the 16.16 value),
// switches as True or False, inputs by name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Result.h"
#include "core/switcher/MacroOps.h"

namespace orvane::switcher {

struct FileMacro {
    int index = 0;  // the pool slot, from 0
    std::string name;
    std::string description;
    MacroOps ops;
    friend bool operator==(const FileMacro&, const FileMacro&) = default;
};

struct MacroFile {
    std::string product;
    // The generation the op names are of: from 8.0 they carry "V2" and the SuperSource.
    Generation generation = Generation::From8;
    std::vector<FileMacro> macros;
    friend bool operator==(const MacroFile&, const MacroFile&) = default;
};

std::string writeMacroFile(const MacroFile& file);
// The profile's product, macros and ops; a message naming the op at fault for an op, input
// or value this program does not know, and for text that is not such a file.
Result<MacroFile> readMacroFile(std::string_view text);

// An input as the file names it ("Camera3", "ColorBars", "MediaPlayer1Key", ...) and back.
std::string inputFileName(int source);
std::optional<int> inputFromFileName(std::string_view name);

}  // namespace orvane::switcher
