#pragma once

// The inspector's source group: the "Source" heading with the "Hide cut" toggle, and the
// drop-down of the switcher's inputs.

#include "core/editor/EditorModel.h"
#include "editor/link/SwitcherSources.h"

#include <QFrame>
#include <vector>

class QComboBox;

namespace orvane::ui::inspector {

class InspectorToggle;

class SourceGroup : public QFrame {
public:
    SourceGroup(presets::EditorModel& model, QWidget* parent);

    void setSources(const std::vector<link::SourceEntry>& sources);
    void sync();

private:
    presets::EditorModel& model_;
    std::vector<link::SourceEntry> sources_;
    QComboBox* sourceBox_;
    InspectorToggle* hideCut_;
};

}  // namespace orvane::ui::inspector
