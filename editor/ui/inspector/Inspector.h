#pragma once

// The box inspector: the selected box's heading and the box tabs, "Enabled", the source
// group, the transition section and "Scale & Crop"; under them the SuperSource's art and
// border. Below the heading nothing shows while no box is selected. It reads the model,
// calls an edit and redraws when the model reports a change.

#include "core/editor/EditorModel.h"
#include "editor/link/SwitcherSources.h"

#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace orvane::ui::inspector {

class ArtSection;
class BorderSection;
class ScaleCropSection;
class SourceGroup;
class TransitionSection;

class Inspector : public QWidget {
public:
    // The art and border sections sit below the first screen: the window can show without them.
    enum class ArtAndBorder { Now, Later };

    explicit Inspector(presets::EditorModel& model, QWidget* parent = nullptr, ArtAndBorder art = ArtAndBorder::Now);
    ~Inspector() override;

    // Builds the art and border sections when they were left for later; then nothing.
    void buildArtAndBorder();

    // The choices of the source drop-downs, the box's and the art's: the switcher's inputs.
    void setSources(const std::vector<link::SourceEntry>& sources);

private:
    QWidget* buildHeading();
    void sync();

    presets::EditorModel& model_;
    int subscription_ = 0;
    QLabel* heading_;
    std::array<QPushButton*, presets::kBoxCount> tabs_;
    QCheckBox* enabled_;
    SourceGroup* source_;
    TransitionSection* transition_;
    ScaleCropSection* scaleCrop_;
    ArtSection* art_ = nullptr;
    BorderSection* border_ = nullptr;
    // Kept for the art section when it comes later.
    std::vector<link::SourceEntry> sources_;
};

}  // namespace orvane::ui::inspector
