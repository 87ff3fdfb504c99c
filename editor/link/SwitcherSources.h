#pragma once

// The choices of the source drop-down and the source labels of canvas boxes, from the
// switcher's inputs.

#include "editor/link/DaemonRecords.h"

#include <QMap>
#include <QString>
#include <utility>
#include <vector>

namespace orvane::link {

struct SourceEntry {
    SourceEntry() = default;
    SourceEntry(int i, QString text, bool inBox = true, bool asArt = true)
        : id(i), name(std::move(text)), inSuperSourceBox(inBox), asSuperSourceArt(asArt) {}

    int id = 0;
    QString name;
    // Where the switcher lets the input be shown.
    bool inSuperSourceBox = true;
    bool asSuperSourceArt = true;
    friend bool operator==(const SourceEntry&, const SourceEntry&) = default;
};

// What a source drop-down chooses: a box's source, or the art's fill or key.
enum class SourceUse { Box, Art };

// One entry of a source drop-down: its id and text, and whether it stands only for a
// source that the switcher refuses there.
struct SourceChoice {
    int id = 0;
    QString text;
    bool refused = false;
    friend bool operator==(const SourceChoice&, const SourceChoice&) = default;
};

// Black and Input 1 to Input 20: what the editor offers before the switcher has answered.
std::vector<SourceEntry> initialSourceList();

// Black first, then every input but 0 in ascending id, named by its long name, else its
// short name, else "Input " and its id.
std::vector<SourceEntry> sourceListFromInputs(const std::vector<SwitcherInput>& inputs);

// The entries a drop-down for use offers, each reading the id, " · " and the name: the
// sources of list the switcher allows there. When current is one it refuses there, it
// keeps its place, marked, so that a stored layout shows what it names.
std::vector<SourceChoice> sourceChoices(const std::vector<SourceEntry>& list, SourceUse use, int current);

// Input id to short name, for every input.
QMap<int, QString> shortNamesFromInputs(const std::vector<SwitcherInput>& inputs);

// The label of a box showing `source`: its short name when known, else "BLACK" or "IN n".
QString sourceLabel(const QMap<int, QString>& shortNames, int source);

}  // namespace orvane::link
