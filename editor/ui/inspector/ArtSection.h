#pragma once

// The inspector's art section: whether the preset sets the SuperSource's art, and the art
// itself: fill and key sources, background or foreground, the key's pre-multiplied, clip,
// gain and invert.

#include "core/editor/EditorModel.h"
#include "editor/link/SwitcherSources.h"
#include "editor/ui/inspector/InspectorParts.h"
#include "editor/ui/inspector/LookFields.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;

namespace orvane::ui::inspector {

class ArtSection : public QWidget {
public:
    ArtSection(presets::EditorModel& model, QWidget* parent);

    void setSources(const std::vector<link::SourceEntry>& sources);
    void sync();

private:
    QComboBox* sourceChoice(const QString& accessibleName, const QString& toolTip, int geometry::SuperSourceArt::*value,
                            QWidget* parent);

    LookPart<geometry::SuperSourceArt> art_;
    NumberBindings numbers_;
    std::vector<link::SourceEntry> sources_;
    QCheckBox* carried_;
    QWidget* body_;
    QComboBox* fill_;
    QComboBox* key_;
    QComboBox* option_;
    QCheckBox* preMultiplied_;
    QCheckBox* invert_;
    QWidget* levels_;  // clip and gain
};

}  // namespace orvane::ui::inspector
