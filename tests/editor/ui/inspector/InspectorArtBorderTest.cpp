/*
 * Drives the inspector's art and border sections with mouse and keys and reads the result back
 * from the model. A "Set ... on recall" check box decides whether the preset carries a part, and
 * that part's controls exist for the lookup only while it does. Typed text is turned into whole
 * stored units, limited to the field's range and written back in its display form. Each keystroke
 * that changes the stored number is an undo step, so the undo checks depend on the exact text
 * typed and on the order of the edits.
 */
#include "tests/editor/ui/inspector/InspectorHarness.h"

#include "editor/ui/inspector/ColourSwatch.h"
#include "editor/widgets/NumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui::inspector::testing {
namespace {

using geometry::ArtOption;
using geometry::BorderBevel;

const QStringList kArtControls{"Art fill source", "Art key source", "Art placement", "Art key pre-multiplied",
                               "Invert art key"};
// Kept apart from the other art controls because these two show only while the key is not
// pre-multiplied.
const QStringList kLevels{"Art clip value", "Art gain value"};
const QStringList kBorderControls{"Border enabled", "Border outer width", "Border inner width",
                                  "Border outer softness", "Border inner softness", "Border bevel",
                                  "Border bevel softness", "Border bevel position", "Border light source direction",
                                  "Border light source altitude", "Border colour", "Border hue",
                                  "Border saturation", "Border luma"};

// Typed over what the field holds, then Enter ends the edit.
void typeOver(NumberField* field, const QString& text) {
    // Without the focus the keys would not edit the field, and without Ctrl+A they would be added
    // to the old text.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Starts with box 1 selected and four sources known, and gives short access to the look being
// edited.
struct LookHarness : InspectorHarness {
    LookHarness() {
        // The art and border show while a box is selected.
        QTest::mouseClick(control<QWidget>("Box 1", QAccessible::Button), Qt::LeftButton);
        inspector.setSources({{0, "Black"}, {1, "Camera 1"}, {3010, "Media Player 1"}, {3011, "Media Player 1 Key"}});
    }
    QCheckBox* carry(const char* part) { return control<QCheckBox>(QStringLiteral("Set %1 on recall").arg(part)); }
    NumberField* field(const char* name) { return control<NumberField>(name); }
    // Both accessors read an optional without checking it, so call them only while the matching
    // "Set ... on recall" box is ticked.
    const geometry::SuperSourceArt& art() const { return *model.state().look.art; }
    const geometry::SuperSourceBorder& border() const { return *model.state().look.border; }
};

// Goes from no art to art, through edits and back to none. The undo checks rely on the gain and
// the inverted key being the last two edits.
TEST(InspectorArtBorder, TheArtIsEditedOnlyOnceThePresetCarriesItAndEachChangeIsOneStep) {
    LookHarness h;
    ASSERT_NE(h.carry("art"), nullptr);
    EXPECT_FALSE(h.carry("art")->isChecked());
    for (const QString& name : kArtControls) EXPECT_EQ(h.control(name), nullptr) << name.toStdString();

    h.clickCheckBox(h.carry("art"));
    ASSERT_TRUE(h.model.state().look.art);
    for (const QString& name : kArtControls) EXPECT_NE(h.control(name), nullptr) << name.toStdString();
    for (const QString& name : kLevels)
        EXPECT_EQ(h.control(name), nullptr) << name.toStdString() << " waits until the key is not pre-multiplied";

    auto* fill = h.control<QComboBox>("Art fill source", QAccessible::ComboBox);
    EXPECT_EQ(fill->count(), 4);
    fill->setFocus();
    // End picks the last of the four sources, 3011, and Up the one before it, 3010. What is stored
    // is the source's id, not its row.
    QTest::keyClick(fill, Qt::Key_End);
    EXPECT_EQ(h.art().fillSource, 3011);
    QTest::keyClick(fill, Qt::Key_Up);
    EXPECT_EQ(h.art().fillSource, 3010);
    auto* placement = h.control<QComboBox>("Art placement", QAccessible::ComboBox);
    placement->setFocus();
    QTest::keyClick(placement, Qt::Key_Down);
    EXPECT_EQ(h.art().option, ArtOption::Foreground);

    // Art starts out pre-multiplied; this click turns that off, which brings up the clip and gain
    // fields.
    h.clickCheckBox(h.control("Art key pre-multiplied"));
    EXPECT_FALSE(h.art().preMultiplied);
    ASSERT_NE(h.field("Art clip value"), nullptr);
    ASSERT_NE(h.field("Art gain value"), nullptr);
    EXPECT_EQ(h.field("Art clip value")->text(), "0.0");
    typeOver(h.field("Art clip value"), "12.5");
    EXPECT_EQ(h.art().clip, 125) << "tenths of a percent";
    // Typed key by key the gain goes 1, 15, 150, stored as 10, 150 and then the limit of 1000. One
    // undo from 1000 therefore lands on 150, shown as 15.0.
    typeOver(h.field("Art gain value"), "150");
    EXPECT_EQ(h.art().gain, 1000) << "no more than 100.0 %";
    EXPECT_EQ(h.field("Art gain value")->text(), "100.0");
    h.clickCheckBox(h.control("Invert art key"));
    EXPECT_TRUE(h.art().invertKey);

    h.model.undo();
    EXPECT_FALSE(h.art().invertKey);
    EXPECT_FALSE(h.control<QCheckBox>("Invert art key")->isChecked()) << "the controls follow the model";
    h.model.undo();
    EXPECT_EQ(h.art().gain, 150) << "each keystroke that changes the number is a step: \"15\" was one";
    EXPECT_EQ(h.field("Art gain value")->text(), "15.0");

    // Dropping the art is an undo step like the others, so the undo below brings back every value
    // it held, not a fresh default.
    h.clickCheckBox(h.carry("art"));
    EXPECT_FALSE(h.model.state().look.art);
    EXPECT_EQ(h.control("Art fill source"), nullptr);
    h.model.undo();
    EXPECT_EQ(h.art().fillSource, 3010) << "the dropped art comes back whole";
}

TEST(InspectorArtBorder, BorderValuesAreTypedInPanelUnitsAndTheSwatchShowsTheColour) {
    LookHarness h;
    h.clickCheckBox(h.carry("border"));
    ASSERT_TRUE(h.model.state().look.border);
    h.clickCheckBox(h.control("Border enabled"));
    EXPECT_TRUE(h.border().enabled);

    // Each row gives the typed text, the member that stores it, the stored number and the text
    // shown afterwards. Widths are stored in hundredths (4.5 is 450) and stop at 1600, so 20
    // becomes 16.00. Hue, saturation, luma and direction are in tenths, the rest in whole units.
    // Keep direction and altitude as the last two rows: the undo checks after the loop depend on
    // it.
    const struct {
        const char* field;
        const char* typed;
        int geometry::SuperSourceBorder::*value;
        int stored;
        const char* shown;
    } cases[] = {
        {"Border outer width", "4.5", &geometry::SuperSourceBorder::outerWidth, 450, "4.50"},
        {"Border inner width", "20", &geometry::SuperSourceBorder::innerWidth, 1600, "16.00"},
        {"Border outer softness", "35", &geometry::SuperSourceBorder::outerSoftness, 35, "35"},
        {"Border inner softness", "7", &geometry::SuperSourceBorder::innerSoftness, 7, "7"},
        {"Border bevel softness", "60", &geometry::SuperSourceBorder::bevelSoftness, 60, "60"},
        {"Border bevel position", "40", &geometry::SuperSourceBorder::bevelPosition, 40, "40"},
        {"Border hue", "240", &geometry::SuperSourceBorder::hue, 2400, "240.0"},
        {"Border saturation", "100", &geometry::SuperSourceBorder::saturation, 1000, "100.0"},
        {"Border luma", "50", &geometry::SuperSourceBorder::luma, 500, "50.0"},
        {"Border light source direction", "359.9", &geometry::SuperSourceBorder::lightDirection, 3599, "359.9"},
        {"Border light source altitude", "5", &geometry::SuperSourceBorder::lightAltitude, 10, "10"},
    };
    for (const auto& c : cases) {
        NumberField* field = h.field(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        typeOver(field, c.typed);
        EXPECT_EQ(h.border().*c.value, c.stored) << c.field;
        EXPECT_EQ(field->text(), c.shown) << c.field;
    }
    auto* swatch = dynamic_cast<ColourSwatch*>(h.control("Border colour"));
    ASSERT_NE(swatch, nullptr);
    // The hue, saturation and luma rows above left 240.0, 100.0 and 50.0, which is pure blue.
    EXPECT_EQ(swatch->colour(), QColor(0, 0, 255));
    EXPECT_EQ(swatch->toolTip(), QStringLiteral("Border colour: hue 240.0°, saturation 100.0 %, luma 50.0 %"));

    auto* bevel = h.control<QComboBox>("Border bevel", QAccessible::ComboBox);
    EXPECT_EQ(bevel->currentText(), "None");
    bevel->setFocus();
    QTest::keyClick(bevel, Qt::Key_Down);
    EXPECT_EQ(h.border().bevel, BorderBevel::InOut);

    h.model.undo();
    EXPECT_EQ(h.border().bevel, BorderBevel::None);
    // The direction went 3, 35, 359, 359.9, stored as 30, 350, 3590, 3599, so taking back its last
    // step gives 3590.
    h.model.undo();
    EXPECT_EQ(h.border().lightDirection, 3590)
        << "an altitude typed below its minimum changed nothing, so the last step is the direction's last keystroke";
}

TEST(InspectorArtBorder, EveryControlCarriesANameAndATooltip) {
    LookHarness h;
    h.clickCheckBox(h.carry("art"));
    h.clickCheckBox(h.carry("border"));
    // Without this click the two names in kLevels would find no control.
    h.clickCheckBox(h.control("Art key pre-multiplied"));
    for (const QString& name : QStringList{"Set art on recall", "Set border on recall"} + kArtControls + kLevels +
                                   kBorderControls) {
        QWidget* w = h.control(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        EXPECT_FALSE(w->toolTip().isEmpty()) << name.toStdString();
    }
}

}  // namespace
}  // namespace orvane::ui::inspector::testing
