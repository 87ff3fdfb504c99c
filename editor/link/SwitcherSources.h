#pragma once

// The choices of the source drop-down and the source labels of canvas boxes, from the
// switcher's inputs.

#include "editor/link/DaemonRecords.h"

#include <QMap>
#include <QString>
#include <vector>

namespace orvane::link {

struct SourceEntry {
    int id = 0;
    QString name;
    friend bool operator==(const SourceEntry&, const SourceEntry&) = default;
};

// Black and Input 1 to Input 20: what the editor offers before the switcher has answered.
std::vector<SourceEntry> initialSourceList();

// Black first, then every input but 0 in ascending id, named by its long name, else its
// short name, else "Input " and its id.
std::vector<SourceEntry> sourceListFromInputs(const std::vector<SwitcherInput>& inputs);

// Input id to short name, for every input.
QMap<int, QString> shortNamesFromInputs(const std::vector<SwitcherInput>& inputs);

// The label of a box showing `source`: its short name when known, else "BLACK" or "IN n".
QString sourceLabel(const QMap<int, QString>& shortNames, int source);

}  // namespace orvane::link
