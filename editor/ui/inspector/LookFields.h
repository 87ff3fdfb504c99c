#pragma once

// Controls tied to one value of the art or the border the editor holds: a change edits a
// copy of that part and commits it, one history step; nothing while the preset does not
// carry the part.

#include "core/editor/EditorModel.h"
#include "core/editor/LookEdits.h"
#include "editor/ui/inspector/InspectorParts.h"
#include "editor/widgets/NumberField.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>

#include <optional>
#include <type_traits>

namespace orvane::ui::inspector {

template <typename Part>
class LookPart {
public:
    using Member = std::optional<Part> geometry::SuperSourceLook::*;

    LookPart(presets::EditorModel& model, Member member) : model_(model), member_(member) {}

    presets::EditorModel& model() const { return model_; }
    const std::optional<Part>& held() const { return model_.state().look.*member_; }
    // The value shown: the held part's, else the part's default.
    Part shown() const { return held().value_or(Part{}); }

    template <typename Change>
    void edit(Change change) const {
        if (!held()) return;
        Part next = *held();
        change(next);
        if constexpr (std::is_same_v<Part, geometry::SuperSourceArt>)
            presets::setArt(model_, next);
        else
            presets::setBorder(model_, next);
    }

    // A row of a label and the number field of one value, in panel units, added to group.
    NumberField* numberRow(NumberBindings& numbers, int Part::*value, presets::LookScale scale, double step,
                           const QString& label, const QString& accessibleName, const QString& toolTip,
                           QFrame* group) const {
        NumberField* field = numberField(accessibleName, double(scale.minimum) / scale.scale,
                                         double(scale.maximum) / scale.scale, step, group);
        field->setToolTip(toolTip);
        static_cast<QBoxLayout*>(group->layout())->addLayout(labelledNumberRow(labelText(label, group), field));
        numbers.bind(
            field, [this, value, scale] { return presets::shownLookValue(shown().*value, scale); },
            [this, value, scale](double v) { edit([&](Part& p) { p.*value = presets::storedLookValue(v, scale); }); });
        return field;
    }

    // A field group holding one such row.
    QFrame* numberGroup(NumberBindings& numbers, int Part::*value, presets::LookScale scale, double step,
                        const QString& label, const QString& accessibleName, const QString& toolTip,
                        QWidget* parent) const {
        QFrame* group = fieldGroup(parent, false);
        numberRow(numbers, value, scale, step, label, accessibleName, toolTip, group);
        return group;
    }

    QCheckBox* checkBox(bool Part::*value, const QString& text, const QString& accessibleName,
                        const QString& toolTip, QWidget* parent) const {
        auto* box = new QCheckBox(text, parent);
        describe(box, accessibleName, toolTip);
        QObject::connect(box, &QCheckBox::clicked, box, [this, value](bool on) { edit([&](Part& p) { p.*value = on; }); });
        return box;
    }

private:
    presets::EditorModel& model_;
    Member member_;
};

}  // namespace orvane::ui::inspector
