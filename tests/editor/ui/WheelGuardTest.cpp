// A wheel over a drop-down, slider or spin box changes it only once the operator chose it.

#include "editor/widgets/WheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>

namespace orvane::ui {
namespace {

// One notch of the wheel turned down over the middle of `control`; whether it was taken.
bool turnWheel(QWidget& control) {
    const QPointF at(control.width() / 2.0, control.height() / 2.0);
    QWheelEvent wheel(at, control.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &wheel);
    return wheel.isAccepted();
}

TEST(WheelGuard, AWheelOverAControlWithoutTheFocusChangesNothingAndGoesOn) {
    WheelGuard::install(*qobject_cast<QApplication*>(QApplication::instance()));
    QScrollArea area;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Linear"), QStringLiteral("Ease in"), QStringLiteral("Ease out")});
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(50);
    auto* spin = new QSpinBox;
    spin->setValue(5);
    for (QWidget* control : {static_cast<QWidget*>(combo), static_cast<QWidget*>(slider), static_cast<QWidget*>(spin)})
        layout->addWidget(control);
    layout->addSpacing(2000);
    area.setWidget(page);
    area.resize(300, 200);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));

    // The page itself still scrolls under the wheel.
    EXPECT_TRUE(turnWheel(*area.viewport()));
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    area.verticalScrollBar()->setValue(0);

    const struct {
        const char* name;
        QWidget* control;
        std::function<int()> value;
    } cases[] = {
        {"drop-down", combo, [&] { return combo->currentIndex(); }},
        {"slider", slider, [&] { return slider->value(); }},
        {"spin box", spin, [&] { return spin->value(); }},
    };
    for (const auto& c : cases) {
        // A passing wheel would otherwise give these the focus before they see it.
        EXPECT_NE(c.control->focusPolicy(), Qt::WheelFocus) << c.name;
        EXPECT_TRUE(c.control->focusPolicy() & Qt::TabFocus) << c.name;

        area.setFocus();
        const int before = c.value();
        EXPECT_FALSE(turnWheel(*c.control)) << c.name << ": left to the scroll area";
        EXPECT_EQ(c.value(), before) << c.name;

        c.control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(c.control->hasFocus()) << c.name;
        EXPECT_TRUE(turnWheel(*c.control)) << c.name;
        EXPECT_NE(c.value(), before) << c.name << ": chosen, it takes the wheel";
    }
}

}  // namespace
}  // namespace orvane::ui
