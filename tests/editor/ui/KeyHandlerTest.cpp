/*
 * Checks key handling at two levels: the plain mapping from a key and its modifiers to an action,
 * and a handler attached to a real window that turns key presses into callbacks. The window tests
 * share a fixture whose callbacks append text to one list, so a single comparison covers which
 * callbacks ran, with what arguments and in what order. Whether a key acts depends on the widget
 * it is sent to and on the selection flag.
 */
#include "editor/ui/KeyHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

TEST(KeyHandler, KeysMapToTheirActions) {
    // Ctrl and Meta are interchangeable here and Shift turns undo into redo, while a bare Z and
    // Ctrl+Y must stay unbound.
    struct Case { int key; Qt::KeyboardModifiers mods; KeyAction action; } cases[] = {
        {Qt::Key_Z, Qt::ControlModifier, KeyAction::Undo},
        {Qt::Key_Z, Qt::MetaModifier, KeyAction::Undo},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, KeyAction::Redo},
        {Qt::Key_Z, Qt::MetaModifier | Qt::ShiftModifier, KeyAction::Redo},
        {Qt::Key_Z, Qt::NoModifier, KeyAction::None},
        {Qt::Key_Y, Qt::ControlModifier, KeyAction::None},
        {Qt::Key_Left, Qt::NoModifier, KeyAction::NudgeLeft},
        {Qt::Key_Right, Qt::NoModifier, KeyAction::NudgeRight},
        {Qt::Key_Up, Qt::NoModifier, KeyAction::NudgeUp},
        {Qt::Key_Down, Qt::NoModifier, KeyAction::NudgeDown},
        {Qt::Key_Space, Qt::NoModifier, KeyAction::None},
    };
    for (const auto& c : cases) EXPECT_EQ(keyActionFor(c.key, c.mods), c.action) << c.key;
}

struct Window {
    QWidget window;
    QWidget* canvas = new QWidget(&window);
    QLineEdit* field = new QLineEdit(&window);
    QPushButton* button = new QPushButton("Apply", &window);
    QCheckBox* check = new QCheckBox(&window);
    QSlider* slider = new QSlider(&window);
    QComboBox* combo = new QComboBox(&window);
    bool selected = true;
    QStringList calls;
    // Declared last because its callbacks use selected and calls through this: both exist before
    // the handler and outlive it.
    KeyHandler handler{&window,
                       {[this] { return selected; }, [this] { calls << "undo"; }, [this] { calls << "redo"; },
                        [this](int dx, int dy) { calls << QString("nudge %1 %2").arg(dx).arg(dy); }},
                       nullptr};
    Window() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{canvas, field, button, check, slider, combo})
            layout->addWidget(w);
        canvas->setFocusPolicy(Qt::StrongFocus);
        // Only an editable combo box has a line edit; lineEdit() would otherwise return null in
        // the loop over the input controls.
        combo->setEditable(true);
        window.show();
        // Keyboard focus takes effect only inside the active window, so this must come before a
        // test calls setFocus().
        QApplication::setActiveWindow(&window);
    }
};

TEST(KeyHandler, ActsOnCanvasKeysWhileABoxIsSelected) {
    Window w;
    w.canvas->setFocus();
    QTest::keyClick(w.canvas, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(w.canvas, Qt::Key_Left);
    QTest::keyClick(w.canvas, Qt::Key_Up);
    QTest::keyClick(w.canvas, Qt::Key_A);
    // Up gives -1 because y grows downwards. The A key leaves no entry.
    EXPECT_EQ(w.calls, QStringList({"undo", "redo", "nudge -1 0", "nudge 0 -1"}));
}

TEST(KeyHandler, IgnoresKeysWithoutSelectionOrFromInputControls) {
    Window w;
    w.selected = false;
    w.canvas->setFocus();
    QTest::keyClick(w.canvas, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.canvas, Qt::Key_Right);
    w.selected = true;
    // The combo box is represented by its inner line edit, the widget that receives typed keys.
    for (QWidget* control : std::initializer_list<QWidget*>{w.field, w.button, w.check, w.slider,
                                                            w.combo->lineEdit()}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_Down);
    }
    EXPECT_TRUE(w.calls.isEmpty()) << w.calls.join(", ").toStdString();
}

}  // namespace
}  // namespace orvane::ui
