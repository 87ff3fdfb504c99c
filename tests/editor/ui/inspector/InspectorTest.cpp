/*
 * Drives the inspector panel as an operator would: each test builds its own harness, selects a
 * box, finds controls by accessible name, sends real key and mouse events, and then compares the
 * model's state with what the other controls show. A box has to be selected before its controls
 * can be looked up, since with no selection just the tabs and the art and border switches are
 * listed. Starting values are written straight into the model before the selection, so the
 * controls are filled from them. Many checks also count undo steps, because how edits are grouped
 * is part of the behaviour under test.
 */
#include "tests/editor/ui/inspector/InspectorHarness.h"

#include "editor/widgets/NumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <utility>

namespace orvane::ui::inspector::testing {
namespace {

using geometry::BoxCrop;

// The order here matters as much as the names: the lists are joined into one string and compared
// with the whole of visibleControls(), so a moved control fails the test just as a missing one
// does.
const QStringList kTabs{"Box 1", "Box 2", "Box 3", "Box 4"};
// The art and border sections show whatever the selection; their controls wait for these.
const QStringList kLook{"Set art on recall", "Set border on recall"};
// These stay on show for a selected box even while it is disabled, unlike the source, size and
// crop controls.
const QStringList kTransition{"Box transition start", "Box transition end", "Box transition easing",
                              "Move transition range", "Transition start point", "Transition end point",
                              "Scale up from zero", "Entry", "Scale down to zero", "Exit"};

// Finds the middle of the slider's handle in the slider's own coordinates by asking the style,
// since the handle's place depends on the style, the range and the current value. The option is
// filled by hand because QSlider keeps its initStyleOption protected. A drag has to start on the
// handle; a press on the groove of a plain QSlider pages or jumps instead.
QPoint sliderHandleCentre(QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// Replaces the field's text one key at a time: with everything selected, the first key overwrites
// the old text and the rest append. The field handles every intermediate number, so "250" passes
// through 2 and 25. No Enter is sent and the focus stays, so the edit is still open when this
// returns.
void typeInto(NumberField* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

TEST(Inspector, ADisabledBoxShowsItsHeadingEnabledUntickedAndTheTransitionOnly) {
    InspectorHarness h;
    // No object name is given, so this reads the first label the search meets; a label that came
    // ahead of the heading would break the check.
    EXPECT_EQ(h.inspector.findChild<QLabel*>()->text(), "No selection");
    EXPECT_EQ(h.visibleControls(), (kTabs + kLook).join(", ").toStdString())
        << "nothing of a box but the tabs while no box is selected";

    QTest::mouseClick(h.control<QPushButton>("Box 2", QAccessible::Button), Qt::LeftButton);
    // A property that does not exist reads as false, so the check on Box 1 proves something just
    // because this one shows that the property is really set on the active tab.
    EXPECT_TRUE(h.control("Box 2", QAccessible::Button)->property("active").toBool());
    EXPECT_FALSE(h.control("Box 1", QAccessible::Button)->property("active").toBool());
    ASSERT_EQ(h.model.selectedBox(), 1);
    EXPECT_FALSE(h.pose().enabled);
    // The tab and the heading share the name "Box 2"; the role is what tells them apart.
    EXPECT_NE(h.control("Box 2", QAccessible::StaticText), nullptr) << "the heading names the box";
    auto* enabled = h.control<QCheckBox>("Enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_FALSE(enabled->isChecked());
    // The comparison covers the full list, so it also proves that no crop, size or source control
    // is shown for the disabled box.
    EXPECT_EQ(h.visibleControls(), (kTabs + QStringList{"Enabled"} + kTransition + kLook).join(", ").toStdString());
    EXPECT_NE(h.control("Box transition duration percentage"), nullptr);
    EXPECT_EQ(h.control("Hide cut"), nullptr);
    EXPECT_EQ(h.control("Source", QAccessible::ComboBox), nullptr);
    EXPECT_EQ(h.control("Size", QAccessible::Slider), nullptr);

    // The same pointer is clicked again below, so the check box has to survive while the controls
    // around it come and go.
    h.clickCheckBox(enabled);
    EXPECT_TRUE(h.pose().enabled);
    for (const char* name : {"Hide cut", "Source", "Size", "Size value", "Crop editor", "Left crop value", "X value"})
        EXPECT_NE(h.control(name), nullptr) << name << " shows for an enabled box";

    h.clickCheckBox(enabled);
    EXPECT_EQ(h.model.selectedBox(), 1) << "the box stays selected";
    EXPECT_EQ(h.control("Hide cut"), nullptr) << "Hide cut is not offered for a disabled box";
    EXPECT_EQ(h.control("Size", QAccessible::Slider), nullptr);
}

TEST(Inspector, EveryControlCarriesItsNameAndTooltip) {
    InspectorHarness h;
    // The first box needs no enabling here: the harness starts with it enabled, which is why
    // controls such as "Hide cut" are found straight away.
    h.model.selectBox(0);
    const struct {
        const char* name;
        const char* tooltip;
    } named[] = {
        {"Hide cut", "Hide cut"},
        {"Scale up from zero", "Scale up from zero"},
        {"Scale down to zero", "Scale down to zero"},
        {"Lock crop aspect ratio", "Lock crop aspect ratio"},
    };
    for (const auto& n : named) {
        QWidget* w = h.control(n.name);
        // A fatal check, because the next line dereferences the widget.
        ASSERT_NE(w, nullptr) << n.name;
        EXPECT_EQ(w->toolTip(), n.tooltip) << n.name;
    }
    for (const char* name : {"Source", "Size", "Size value", "16:9", "4:3", "1:1", "Crop aspect width",
                             "Crop aspect height", "Crop editor", "Move cropped segment", "Adjust top crop",
                             "Adjust right crop", "Adjust bottom crop", "Adjust left crop", "Top crop value",
                             "Right crop value", "Bottom crop value", "Left crop value", "X value", "Y value",
                             "Box transition duration percentage"})
        EXPECT_NE(h.control(name), nullptr) << name;
    // The button's visible text is shorter than its accessible name, so the two are checked apart.
    EXPECT_EQ(h.control<QToolButton>("Scale up from zero")->text(), "Scale up");
    EXPECT_EQ(h.control<QToolButton>("Scale down to zero")->text(), "Scale down");
    QStringList texts;
    // This gathers hidden labels as well, so the checks below prove that a text exists, not that
    // it is on screen. contains() compares whole strings: "0 ms" has to be a label of its own and
    // is not satisfied by the longer "Start: 0 ms" line.
    for (QLabel* l : h.inspector.findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("UHD: 3840 x 2160"));
    EXPECT_TRUE(texts.contains("HD: 1920 x 1080"));
    EXPECT_TRUE(texts.contains("0 ms"));
    EXPECT_TRUE(texts.contains("Start: 0 ms \u00b7 End: 1000 ms"));
    EXPECT_TRUE(texts.contains("1000 ms"));
}

TEST(Inspector, EveryControlIsReachedWithTheTabKey) {
    InspectorHarness h;
    h.model.selectBox(0);
    // Without an active window QApplication has no focus widget, and the loop would stop at its
    // first assertion.
    h.inspector.activateWindow();
    h.control<QPushButton>("Box 1", QAccessible::Button)->setFocus();
    QStringList reached;
    // Sixty is just a generous bound: it has to be at least the number of tab stops, and going
    // round the chain again does no harm because a name is recorded once. Two controls with the
    // same name would count as reached when either one is.
    for (int i = 0; i < 60; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const QString name = nameOf(QAccessible::queryAccessibleInterface(focus));
        if (!name.isEmpty() && !reached.contains(name)) reached << name;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // visibleControls() joins the names with the same separator, so a control name that itself
    // contained a comma and a space would be split in two here.
    QStringList expected = QString::fromStdString(h.visibleControls()).split(", ");
    expected.removeAll("Crop editor");  // the frame itself is not a control; its box and handles are
    for (const QString& name : expected) EXPECT_TRUE(reached.contains(name)) << name.toStdString();
}

TEST(Inspector, ChangingTheSourceThenDraggingSizeKeepsTheSourceAndOneUndoTakesBackTheDrag) {
    InspectorHarness h;
    h.model.selectBox(0);
    auto* source = h.control<QComboBox>("Source", QAccessible::ComboBox);
    ASSERT_NE(source, nullptr);
    // The list skips 2 on purpose, so that position and source number differ: the entry at index 2
    // carries source 3. One press of Down from Camera 1 must therefore store 3, and storing the
    // index would give 2.
    h.inspector.setSources({{0, "Black"}, {1, "Camera 1"}, {3, "Input 3"}});
    EXPECT_EQ(source->itemText(0), "0 \u00b7 Black");
    EXPECT_EQ(source->currentText(), "1 \u00b7 Camera 1");
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Down);
    EXPECT_EQ(h.pose().source, 3);

    auto* slider = h.control<QSlider>("Size", QAccessible::Slider);
    ASSERT_NE(slider, nullptr);
    const int sizeBefore = h.pose().size;
    // Taken after the source change, so that edit is not counted as part of the drag.
    const std::size_t stepsBefore = h.model.history().undoDepth();
    const QPoint press = sliderHandleCentre(slider);
    // Positions are passed as global ones, mapped from the slider. The press names the left button
    // both as the one that changed and as the one held; the moves below name it just as held, and
    // the release leaves none held.
    sendMouse(slider, QEvent::MouseButtonPress, slider->mapToGlobal(QPointF(press)), Qt::LeftButton, Qt::LeftButton);
    // Each distance is measured from the press, so the pointer ends 40 pixels to the right, not
    // 75. The three moves all belong to one undo step.
    for (int dx : {10, 25, 40})
        sendMouse(slider, QEvent::MouseMove, slider->mapToGlobal(QPointF(press + QPoint(dx, 0))), Qt::NoButton,
                  Qt::LeftButton);
    EXPECT_GT(h.pose().size, sizeBefore) << "every step of the drag is committed";
    EXPECT_EQ(h.control<NumberField>("Size value")->value(), h.pose().size);
    sendMouse(slider, QEvent::MouseButtonRelease, slider->mapToGlobal(QPointF(press + QPoint(40, 0))),
              Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(h.pose().source, 3) << "the size drag keeps the new source";
    EXPECT_EQ(h.model.history().undoDepth(), stepsBefore + 1) << "the whole drag is one step";

    h.model.undo();
    EXPECT_EQ(h.pose().size, sizeBefore);
    EXPECT_EQ(h.pose().source, 3);
    EXPECT_EQ(slider->value(), sizeBefore);

    // The undo took the depth back to stepsBefore, so two key presses of one unit each end at
    // stepsBefore + 2.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(h.pose().size, sizeBefore + 2);
    EXPECT_EQ(h.model.history().undoDepth(), stepsBefore + 2) << "each key step is its own";

    // The box still has source 3, which this list lacks altogether. That differs from a listed but
    // refused source, which gets a marked entry of its own, as the drop-down test below shows.
    h.inspector.setSources({{0, "Black"}});
    EXPECT_EQ(source->currentIndex(), -1) << "a source not in the list leaves no current entry";
}

// Reads the entries in display order, including a marked refused one, so a comparison checks order
// and count too.
QStringList itemsOf(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// The box's drop-down offers only inputs the switcher allows in a SuperSource box, the art's
// only those it allows as art; a layout that names a refused source still shows it, marked,
// until the operator chooses another.
TEST(Inspector, SourceDropDownsOfferWhatTheSwitcherAllowsAndMarkARefusedSourceALayoutNames) {
    InspectorHarness h;
    using E = link::SourceEntry;
    // The two flags say whether a source may be used in a box and as art, in that order, and both
    // are true when left out. So 2001 is offered as art but not in a box, while 6000 and 10010 are
    // offered in neither list.
    h.inspector.setSources({E{0, "Black"}, E{1, "Camera 1"}, E{2001, "Color 1", false, true},
                            E{3010, "Media Player 1"}, E{6000, "SuperSource", false, false},
                            E{10010, "Program", false, false}});
    // The layout mixes the cases: the first box names an allowed source, the second the refused
    // 6000, the art fill the refused 10010, and the art key 2001, which is allowed as art alone.
    const presets::Preset preset = presets::Json::parse(R"({"id":"p","name":"Stored","superSource":{"boxes":[
        {"id":0,"enabled":true,"source":1,"x":0,"y":0,"size":500,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0},
        {"id":1,"enabled":true,"source":6000,"x":800,"y":450,"size":500,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0},
        {"id":2,"enabled":true,"source":3,"x":-800,"y":-450,"size":500,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0},
        {"id":3,"enabled":true,"source":4,"x":800,"y":-450,"size":500,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0}],
        "art":{"fillSource":10010,"keySource":2001,"option":"background","preMultiplied":true,"clip":0,"gain":0,
               "invertKey":false}}})");
    ASSERT_TRUE(h.model.loadPresetRecord(preset));
    h.model.selectBox(0);
    auto* source = h.control<QComboBox>("Source", QAccessible::ComboBox);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(itemsOf(source), (QStringList{"0 \u00b7 Black", "1 \u00b7 Camera 1", "3010 \u00b7 Media Player 1"}));
    source->setFocus();
    // End jumps to the last entry of the list, which would be a refused source if the filter let
    // one through.
    QTest::keyClick(source, Qt::Key_End);
    EXPECT_EQ(h.pose().source, 3010) << "the last entry is the last allowed one";

    QTest::mouseClick(h.control<QPushButton>("Box 2"), Qt::LeftButton);
    ASSERT_EQ(h.box(), 1);
    EXPECT_EQ(source->currentText(), "6000 \u00b7 SuperSource (not allowed in a box)");
    EXPECT_EQ(source->itemData(source->currentIndex(), Qt::ToolTipRole).toString(),
              "The switcher does not allow this source inside a SuperSource box: a recall refuses it");
    EXPECT_EQ(h.pose().source, 6000) << "loading keeps what the layout names";
    source->setFocus();
    // Home lands on Black, which also shows that the marked entry is not placed at the head of the
    // list.
    QTest::keyClick(source, Qt::Key_Home);
    EXPECT_EQ(h.pose().source, 0);
    EXPECT_EQ(itemsOf(source), (QStringList{"0 \u00b7 Black", "1 \u00b7 Camera 1", "3010 \u00b7 Media Player 1"}))
        << "the refused source goes once another is chosen";

    auto* fill = h.control<QComboBox>("Art fill source", QAccessible::ComboBox);
    auto* key = h.control<QComboBox>("Art key source", QAccessible::ComboBox);
    ASSERT_TRUE(fill && key);
    EXPECT_EQ(fill->currentText(), "10010 \u00b7 Program (not allowed as art)");
    EXPECT_EQ(itemsOf(key), (QStringList{"0 \u00b7 Black", "1 \u00b7 Camera 1", "2001 \u00b7 Color 1",
                                         "3010 \u00b7 Media Player 1"}));
    EXPECT_EQ(key->currentText(), "2001 \u00b7 Color 1") << "allowed as art though not in a box";
    fill->setFocus();
    // Choosing Black drops the marked Program entry, which leaves the same four sources that the
    // key drop-down offers: 0, 1, 2001 and 3010.
    QTest::keyClick(fill, Qt::Key_Home);
    EXPECT_EQ(h.model.state().look.art->fillSource, 0);
    EXPECT_EQ(fill->count(), 4);
}

TEST(Inspector, EnablingThenTypingASizeKeepsTheBoxEnabled) {
    InspectorHarness h;
    h.model.selectBox(2);
    // The third box starts disabled and has no size field until this click, so the order of these
    // two edits is fixed.
    h.clickCheckBox(h.control<QCheckBox>("Enabled"));
    typeInto(h.control<NumberField>("Size value"), "250");
    EXPECT_TRUE(h.pose().enabled);
    EXPECT_EQ(h.pose().size, 250);
    EXPECT_EQ(h.control<QSlider>("Size", QAccessible::Slider)->value(), 250);
    // Typing went through 2, 25 and 250, so one undo goes back to 25 and not to the size before
    // typing.
    h.model.undo();
    EXPECT_EQ(h.pose().size, 25) << "each keystroke that changes the number is a step";
}

TEST(Inspector, TypingAWidthTermLocksAtOnceAndFitsTheCrop) {
    InspectorHarness h;
    h.model.selectBox(0);
    auto* width = h.control<NumberField>("Crop aspect width");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->text(), "16");
    typeInto(width, "4");
    EXPECT_TRUE(h.model.state().cropAspectLinked[0]) << "locked by the first keystroke";
    EXPECT_NE(h.control("Unlock crop aspect ratio"), nullptr);
    // BoxCrop lists top, right, bottom, left, in units where the whole source is 32000 wide and
    // 18000 high. At 4:9 the full height of 18000 allows a width of 8000; the other 24000 is split
    // into 12000 on each side.
    EXPECT_EQ(h.pose().crop, (BoxCrop{0, 12000, 0, 12000})) << "fitted to 4:9";
    EXPECT_EQ(h.control<NumberField>("Left crop value")->text(), "12000") << "the fit shows at once";
    EXPECT_EQ(width->text(), "4") << "the field being typed into keeps its text";
    // The caret is still behind the 4, so this makes 43. The ratio 43:9 is wider than the source,
    // so the full width stays and the height shrinks to 32000 x 9 / 43, about 6698, which leaves
    // some 5651 to cut at the top and at the bottom.
    QTest::keyClicks(width, "3");
    EXPECT_EQ(h.model.state().cropAspectWidths[0], 43);
    EXPECT_EQ(h.pose().crop.left, 0) << "refitted at every keystroke";
    EXPECT_EQ(h.pose().crop.right, 0);
    EXPECT_GT(h.pose().crop.top, 0);
    EXPECT_EQ(h.pose().crop.top, h.pose().crop.bottom);
}

TEST(Inspector, AspectShortcutsAndTheLinkToggle) {
    InspectorHarness h;
    h.model.selectBox(0);
    auto* fourThree = h.control<QPushButton>("4:3");
    QTest::mouseClick(fourThree, Qt::LeftButton);
    // 4:3 of the 18000 height is 24000 wide, so 8000 goes, half on each side. The same three
    // quarters of 3840 give the 2880 in the read-out below.
    EXPECT_EQ(h.pose().crop, (BoxCrop{0, 4000, 0, 4000}));
    EXPECT_TRUE(fourThree->isChecked());
    EXPECT_FALSE(h.control<QPushButton>("16:9")->isChecked());
    EXPECT_EQ(h.control<NumberField>("Right crop value")->text(), "4000");
    QStringList texts;
    for (QLabel* l : h.inspector.findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("UHD: 2880 x 2160"));

    // The button's name tells what a click would do, so while locked it is found as "Unlock". The
    // pointer is kept because the click renames it.
    auto* link = h.control<QToolButton>("Unlock crop aspect ratio");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->toolTip(), "Unlock crop aspect ratio");
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_FALSE(h.model.state().cropAspectLinked[0]);
    EXPECT_FALSE(fourThree->isChecked()) << "no shortcut is active while unlocked";
    EXPECT_EQ(link->accessibleName(), "Lock crop aspect ratio");
    EXPECT_EQ(h.pose().crop, (BoxCrop{0, 4000, 0, 4000})) << "unlocking keeps the crop";
    // The height term stays at 9 and the width term carries the ratio, so 4:3 amounts to 12:9.
    EXPECT_EQ(h.control<NumberField>("Crop aspect height")->text(), "9") << "the terms show the ratio as W and 9";
}

TEST(Inspector, AspectTermsShowTwoDecimalsAndDragFromTheStoredValue) {
    InspectorHarness h;
    // Written before the box is selected, so that selecting it fills the field with the odd value.
    h.model.editableState().cropAspectWidths[0] = 21.33;
    h.model.selectBox(0);
    auto* width = h.control<NumberField>("Crop aspect width");
    EXPECT_EQ(width->text(), "21.33");
    EXPECT_EQ(h.control<NumberField>("Crop aspect height")->text(), "9");

    // 3 steps up from 21.33 reach 24.33, shown and applied with the step's precision.
    const QPoint at = width->rect().center();
    QTest::mousePress(width, Qt::LeftButton, {}, at);
    // Up means more, and 15 pixels count as the three steps, so one step takes five pixels. The
    // release comes at the same point and adds nothing.
    sendMouse(width, QEvent::MouseMove, width->mapToGlobal(QPointF(at - QPoint(0, 15))), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(width, Qt::LeftButton, {}, at - QPoint(0, 15));
    EXPECT_EQ(width->text(), "24");
    EXPECT_EQ(h.model.state().cropAspectWidths[0], 24);
}

TEST(Inspector, CropFrameHandleDragOfALockedBoxKeepsTheVisiblePartInPlace) {
    InspectorHarness h;
    h.inspector.setFixedWidth(278);  // a crop frame 260 wide puts its quarter on a whole pixel
    h.model.selectBox(0);
    // Lets the layout take up the new width before the frame is measured.
    QApplication::processEvents();
    QTest::mouseClick(h.control<QPushButton>("16:9"), Qt::LeftButton);
    QWidget* frame = h.control("Crop editor");
    auto* handle = h.control("Adjust left crop", QAccessible::Button);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(frame->width(), 260);
    const double y = frame->height() / 2.0;
    // Read after the click on 16:9, so just the steps of the drag are counted.
    const std::size_t before = h.model.history().undoDepth();
    // The events go to the handle, but the positions are measured on the frame, since the handle
    // moves along with the crop during the drag.
    sendMouse(handle, QEvent::MouseButtonPress, frame->mapToGlobal(QPointF(0, y)), Qt::LeftButton, Qt::LeftButton);
    // The second move repeats the first position and so changes nothing, which is how the test
    // shows that such a move adds no undo step.
    for (double f : {0.25, 0.25})
        sendMouse(handle, QEvent::MouseMove, frame->mapToGlobal(QPointF(frame->width() * f, y)), Qt::NoButton,
                  Qt::LeftButton);
    sendMouse(handle, QEvent::MouseButtonRelease, frame->mapToGlobal(QPointF(frame->width() * 0.25, y)),
              Qt::LeftButton, Qt::NoButton);
    // A quarter of 32000 is 8000 off the left. The 24000 left over needs a height of 13500 at
    // 16:9, so 4500 goes, half at the top and half at the bottom.
    EXPECT_EQ(h.pose().crop, (BoxCrop{2250, 0, 2250, 8000}));
    // Three quarters of 533 is about 400, so the visible part is as wide as that of an uncropped
    // box of size 400: the box grows to make up for what the crop removes.
    EXPECT_EQ(h.pose().size, 533);
    EXPECT_EQ(h.pose().x, -213);
    EXPECT_EQ(h.model.history().undoDepth(), before + 1) << "only a step that changes the crop is recorded";
    // 65 is a quarter of the 260 pixel frame, the same share of the width as the crop.
    EXPECT_EQ(handle->geometry().left() + handle->width() / 2, 65) << "the handle follows the crop";
}

TEST(Inspector, CropBoxAndHandlesAreOperableFromTheKeyboard) {
    InspectorHarness h;
    h.model.selectBox(0);
    auto* left = h.control("Adjust left crop", QAccessible::Button);
    left->setFocus();
    QTest::keyClick(left, Qt::Key_Right);
    // The source counts 32000 across and 18000 down, so one percent is 320 here and 180 for the
    // bottom edge below.
    EXPECT_EQ(h.pose().crop.left, 320) << "one key press moves the edge by 1 % of the frame";
    auto* bottom = h.control("Adjust bottom crop", QAccessible::Button);
    bottom->setFocus();
    QTest::keyClick(bottom, Qt::Key_Up);
    EXPECT_EQ(h.pose().crop.bottom, 180);

    auto* cropBox = h.control("Move cropped segment", QAccessible::Button);
    cropBox->setFocus();
    QTest::keyClick(cropBox, Qt::Key_Left);
    // The window keeps its width: the 320 taken from the left crop goes to the right one.
    EXPECT_EQ(h.pose().crop.left, 0) << "the window slides left";
    EXPECT_EQ(h.pose().crop.right, 320);
    QTest::keyClick(cropBox, Qt::Key_Left);
    EXPECT_EQ(h.pose().crop.left, 0) << "and stops at the source's edge";
}

TEST(Inspector, TheCropEditorIsMadeAnewForEachNewlySelectedBox) {
    InspectorHarness h;
    h.model.selectBox(0);
    // A QPointer turns null when its widget is destroyed, so it can be read later without touching
    // freed memory.
    QPointer<QWidget> first = h.control("Crop editor");
    ASSERT_FALSE(first.isNull());
    h.model.editableWorkingPose().x = 100;
    h.model.commitWorkingPose();
    EXPECT_EQ(h.control("Crop editor"), first) << "an edit keeps it";
    // The second box has to be enabled first, because a disabled box shows no crop editor at all.
    h.model.editableState().poses[1].enabled = true;
    h.model.commitEdit();
    QTest::mouseClick(h.control<QPushButton>("Box 2", QAccessible::Button), Qt::LeftButton);
    QWidget* second = h.control("Crop editor");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    // Both outcomes count as gone: destroyed at once, or taken out of the inspector and destroyed
    // later. The null test has to come first, as isAncestorOf needs a live widget.
    EXPECT_TRUE(first.isNull() || !h.inspector.isAncestorOf(first)) << "the old one is gone";
}

TEST(Inspector, StartAndEndFieldsNeverCross) {
    InspectorHarness h;
    h.model.selectBox(0);
    auto* end = h.control<NumberField>("Box transition end");
    auto* start = h.control<NumberField>("Box transition start");
    EXPECT_EQ(start->text(), "0.00");
    // The end goes down first, so that 0.8 lies beyond it; against the default end of 1.00 the
    // start would have been accepted as typed.
    typeInto(end, "0.6");
    typeInto(start, "0.8");
    EXPECT_EQ(h.model.state().transitionStarts[0], 0.6);
    // Enter closes the edit, and just then is the typed 0.8 replaced by the value in force, with
    // two decimals.
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(start->text(), "0.60");
    EXPECT_EQ(h.control<QLabel>("Box transition duration percentage")->text(), "0%");
    start->selectAll();
    QTest::keyClick(start, Qt::Key_Backspace);
    EXPECT_EQ(h.model.state().transitionStarts[0], 0) << "an emptied field counts as 0";
    EXPECT_EQ(start->text(), "") << "and is left empty while typed into";
    EXPECT_EQ(h.control<QSlider>("Transition start point")->value(), 0);
    // The sliders count in hundredths, so 0.6 stands at 60.
    EXPECT_EQ(h.control<QSlider>("Transition end point")->value(), 60);
}

// Selects the field's text with the keyboard, as an operator replacing its value does.
void selectWithKeys(NumberField* field) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
}

TEST(Inspector, TypedNumbersShowAsTypedUntilTheEditEnds) {
    InspectorHarness h;
    h.model.editableState().poses[0].enabled = true;
    h.model.editableState().transitionStarts[0] = 0.2;
    h.model.selectBox(0);
    auto* start = h.control<NumberField>("Box transition start");
    auto* end = h.control<NumberField>("Box transition end");
    auto* duration = h.control<QLabel>("Box transition duration percentage");
    ASSERT_EQ(start->text(), "0.20");
    ASSERT_EQ(end->text(), "1.00");

    selectWithKeys(end);
    // A lone 0 lies below the start of 0.2, so text and model part ways here: the field keeps "0"
    // while the model holds 0.2.
    QTest::keyClick(end, Qt::Key_0);
    EXPECT_EQ(end->text(), "0") << "not rewritten to the start under the caret";
    EXPECT_EQ(h.model.state().transitionEnds[0], 0.2) << "but committed at once, raised to the start";
    // These keys append to the 0 already there. With the end at 0.6 the span is 0.6 - 0.2, the 40%
    // read next.
    QTest::keyClicks(end, ".6");
    EXPECT_EQ(end->text(), "0.6");
    EXPECT_EQ(h.model.state().transitionEnds[0], 0.6);
    EXPECT_EQ(duration->text(), "40%");
    QTest::keyClick(end, Qt::Key_Tab);
    EXPECT_EQ(end->text(), "0.60") << "the value in force once the focus leaves";

    selectWithKeys(end);
    QTest::keyClicks(end, "0.1");
    EXPECT_EQ(end->text(), "0.1");
    EXPECT_EQ(h.model.state().transitionEnds[0], 0.2);
    QTest::keyClick(end, Qt::Key_Return);
    EXPECT_EQ(end->text(), "0.20") << "Enter shows the end raised to the start";

    selectWithKeys(start);
    QTest::keyClicks(start, "-0.2");
    EXPECT_EQ(start->text(), "-0.2");
    EXPECT_EQ(h.model.state().transitionStarts[0], 0) << "a typed start keeps to 0..1";
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(start->text(), "0.00");

    QTest::keyClick(end, Qt::Key_Tab);  // from the start field to the end field
    selectWithKeys(end);
    QTest::keyClicks(end, "1.5");
    EXPECT_EQ(h.model.state().transitionEnds[0], 1) << "a typed end keeps to 0..1";
    // Moving the focus from code ends the edit too, just as Tab and Enter did above.
    start->setFocus();
    EXPECT_EQ(end->text(), "1.00");

    // A position typed with a fraction is rounded to switcher units, and shows so afterwards.
    auto* x = h.control<NumberField>("X value");
    selectWithKeys(x);
    QTest::keyClicks(x, "10.5");
    EXPECT_EQ(x->text(), "10.5");
    // The half is rounded up in the model while the text still shows what was typed.
    EXPECT_EQ(h.pose().x, 11);
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_EQ(x->text(), "11");
}

TEST(Inspector, TheDurationReadOutGivesItsFigureAsItsValue) {
    InspectorHarness h;
    h.model.editableState().transitionStarts[0] = 0.2;
    h.model.selectBox(0);
    // The accessible node is fetched once and read again after the edit, so its value has to
    // follow the model and not be a copy made when it was created.
    QAccessibleInterface* node = findNode(QAccessible::queryAccessibleInterface(&h.inspector),
                                          "Box transition duration percentage", {});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Value), "80%");
    ASSERT_NE(node->valueInterface(), nullptr);
    EXPECT_EQ(node->valueInterface()->currentValue().toDouble(), 80);
    EXPECT_EQ(node->valueInterface()->maximumValue().toDouble(), 100);

    auto* end = h.control<NumberField>("Box transition end");
    selectWithKeys(end);
    QTest::keyClicks(end, "0.6");
    EXPECT_EQ(node->text(QAccessible::Value), "40%");
    EXPECT_EQ(node->valueInterface()->currentValue().toDouble(), 40);
}

TEST(Inspector, TheWindowMovesWithThePointerAndTheKeys) {
    InspectorHarness h;
    h.model.editableState().transitionStarts[0] = 0.2;
    h.model.editableState().transitionEnds[0] = 0.7;
    h.model.selectBox(0);
    auto* window = h.control("Move transition range", QAccessible::Button);
    ASSERT_NE(window, nullptr);
    QWidget* timeline = window->parentWidget();
    // The track is inset by 8 pixels at either end of the timeline, hence 16 here and the offset
    // of 8 in the edges below.
    const int track = timeline->width() - 16;
    EXPECT_EQ(window->geometry().left(), 8 + int(std::lround(0.2 * track)));
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the true edge.
    EXPECT_EQ(window->geometry().right() + 1, 8 + int(std::lround(0.7 * track)));
    // Mapped once, before the window moves; mapping again during the drag would add the window's
    // own movement to the distances.
    const QPointF press = window->mapToGlobal(QPointF(window->rect().center()));
    sendMouse(window, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, press + QPointF(track * 0.25, 0), Qt::NoButton, Qt::LeftButton);
    // Measured from the press, half a track would take 0.2 and 0.7 to 0.7 and 1.2. The window
    // stops at the track's end with its length of 0.5 kept, which gives 0.5 and 1.0.
    sendMouse(window, QEvent::MouseMove, press + QPointF(track * 0.5, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, press + QPointF(track * 0.5, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(h.model.state().transitionStarts[0], 0.5);
    EXPECT_EQ(h.model.state().transitionEnds[0], 1.0);
    // Unlike the size slider, whose whole drag is one step, this drag records each of its two
    // moves. The count starts from zero, so writing the start values and selecting the box record
    // nothing.
    EXPECT_EQ(h.model.history().undoDepth(), 2u) << "each move that changes the window is a step";

    window->setFocus();
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(h.model.state().transitionStarts[0], 0.49);
    EXPECT_DOUBLE_EQ(h.model.state().transitionEnds[0], 0.99);
}

TEST(Inspector, ArrowKeysMoveTheWindowAndTheHandlesByHundredthsAndWithShiftByTenths) {
    InspectorHarness h;
    h.model.editableState().transitionStarts[0] = 0.2;
    h.model.editableState().transitionEnds[0] = 0.7;
    h.model.selectBox(0);
    // Reads both ends afresh at each call, so one comparison shows whether the whole window moved
    // or a single edge.
    const auto window = [&h] { return std::pair{h.model.state().transitionStarts[0], h.model.state().transitionEnds[0]}; };
    auto* range = h.control("Move transition range", QAccessible::Button);
    range->setFocus();
    QTest::keyClick(range, Qt::Key_Right);
    // Doubles are compared exactly here, so the stored ends must equal the written hundredths with
    // no trace of error from the addition.
    EXPECT_EQ(window(), std::pair(0.21, 0.71));
    QTest::keyClick(range, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(window(), std::pair(0.31, 0.81));
    // Four tenths from 0.31 would reach -0.09. The last press is cut short at 0, and the length of
    // 0.5 is kept.
    for (int i = 0; i < 4; ++i) QTest::keyClick(range, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(window(), std::pair(0.0, 0.5)) << "stops at the track's start";

    auto* startHandle = h.control<QSlider>("Transition start point");
    startHandle->setFocus();
    QTest::keyClick(startHandle, Qt::Key_Right);
    // A handle moves its own end alone, so the 0.5 stays put.
    EXPECT_EQ(window(), std::pair(0.01, 0.5));
    QTest::keyClick(startHandle, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(window(), std::pair(0.11, 0.5));
}

TEST(Inspector, AWindowMoveEndsWhenThePointerIsLostWithoutARelease) {
    // The drag can be cut off in two ways, and each pass gets a fresh harness so that no state
    // carries over.
    for (const bool byFocus : {true, false}) {
        SCOPED_TRACE(byFocus ? "another control takes the focus" : "another window becomes active");
        InspectorHarness h;
        h.model.editableState().transitionStarts[0] = 0.2;
        h.model.editableState().transitionEnds[0] = 0.4;
        h.model.selectBox(0);
        auto* window = h.control("Move transition range", QAccessible::Button);
        const int track = window->parentWidget()->width() - 16;
        const QPointF press = window->mapToGlobal(QPointF(window->rect().center()));
        QTest::mousePress(window, Qt::LeftButton, {}, window->rect().center());
        sendMouse(window, QEvent::MouseMove, press + QPointF(track * 0.1, 0), Qt::NoButton, Qt::LeftButton);
        ASSERT_DOUBLE_EQ(h.model.state().transitionStarts[0], 0.3);
        QWidget other;
        if (byFocus) {
            h.control("Box transition start")->setFocus();
        } else {
            other.show();
            other.activateWindow();
            // Activation arrives from the window system some time after the call, so the test
            // waits for it before it goes on.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        // The button is still reported as held. A drag that was still alive would carry the start
        // to 0.2 + 0.3 = 0.5, so an unchanged 0.3 shows that it ended.
        sendMouse(window, QEvent::MouseMove, press + QPointF(track * 0.3, 0), Qt::NoButton, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(h.model.state().transitionStarts[0], 0.3) << "no move after the pointer was lost";
        EXPECT_EQ(window->cursor().shape(), Qt::OpenHandCursor);
    }
}

TEST(Inspector, ChoicesAndTogglesEditTheSelectedBox) {
    InspectorHarness h;
    h.model.selectBox(0);
    auto* easing = h.control<QComboBox>("Box transition easing");
    EXPECT_EQ(easing->currentText(), "Bicubic");
    easing->setFocus();
    QTest::keyClick(easing, Qt::Key_Down);
    // The model stores the easing's identifier, not the text shown in the list.
    EXPECT_EQ(h.model.state().transitionEasings[0], "ease-in-out-quartic");
    auto* entry = h.control<QComboBox>("Entry", QAccessible::ComboBox);
    EXPECT_EQ(entry->count(), 15);
    EXPECT_EQ(entry->currentText(), "Nearest edge");
    auto* scaleUp = h.control<QToolButton>("Scale up from zero");
    scaleUp->setFocus();
    QTest::keyClick(scaleUp, Qt::Key_Space);
    EXPECT_TRUE(h.model.state().entryScaleFromZero[0]);
    EXPECT_TRUE(scaleUp->isChecked());
    auto* hideCut = h.control<QToolButton>("Hide cut");
    QTest::mouseClick(hideCut, Qt::LeftButton);
    EXPECT_EQ(h.model.state().sourceTransitions[0], "hide-cut");
    EXPECT_TRUE(hideCut->isChecked());
    // This takes back the latest edit, the hide-cut click, so the button has to be updated from
    // the model and not just from its own clicks.
    h.model.undo();
    EXPECT_FALSE(hideCut->isChecked()) << "the toggles follow the model";
}

}  // namespace
}  // namespace orvane::ui::inspector::testing
