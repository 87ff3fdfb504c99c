// The on-air frame over a canvas panel: its colour two pixels deep at every edge, the tag
// at the header's left found by its accessible name, and nothing while the SuperSource is
// neither on program nor on preview.

#include "editor/ui/canvas/OnAirFrame.h"

#include "tests/support/Accessibility.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace orvane::canvas {
namespace {

// A canvas panel as the main frame builds it: a header row above a plain area.
struct Panel {
    // The tag is added to the row before the label, which is what puts it at index 0. The widgets
    // are children of the panel and go with it.
    Panel() {
        panel.setStyleSheet(QStringLiteral("QFrame { background: #111923; }"));
        auto* layout = new QVBoxLayout(&panel);
        // Content starts one pixel in, while the frame is two pixels deep, so the frame has to be
        // painted over the content to pass the pixel checks.
        layout->setContentsMargins(1, 1, 1, 1);
        auto* header = new QWidget(&panel);
        row = new QHBoxLayout(header);
        frame = new OnAirFrame(&panel, header);
        row->addWidget(frame->tag(), 0, Qt::AlignVCenter);
        row->addWidget(new QLabel(QStringLiteral("Undo"), header));
        row->addStretch(1);
        layout->addWidget(header);
        layout->addWidget(new QWidget(&panel), 1);
        panel.resize(320, 200);
        panel.show();
    }
    // Renders the panel and its children afresh on each call, so a state set just before is
    // already in the picture. The coordinates match panel coordinates at a device pixel ratio of
    // 1.
    QColor pixel(int x, int y) { return panel.grab().toImage().pixelColor(x, y); }

    QFrame panel;
    // Plain pointers into the panel's widgets, valid only as long as the panel lives.
    QHBoxLayout* row;
    OnAirFrame* frame;
};

// All cases run in order on one panel, so each also checks the change from the state before it,
// including the tag coming back after it was gone.
TEST(OnAirFrame, RedOnProgramAmberOnPreviewOnlyNothingOtherwise) {
    struct Case {
        const char* name;
        link::SuperSourceOnAir onAir;
        const char* tagName;  // nullptr: no tag
        const char* tagText;
        QColor colour;
    };
    // Program wins when both flags are set: the third case expects the same tag and colour as the
    // first.
    const Case cases[] = {
        {"on program", {0, true, false, {1, 2}}, "SuperSource on air", "ON AIR", QColor(0xef, 0x73, 0x73)},
        {"on preview only", {0, false, true, {}}, "SuperSource on preview", "PREVIEW", QColor(0xf7, 0xc8, 0x5c)},
        {"on program and preview", {0, true, true, {3}}, "SuperSource on air", "ON AIR", QColor(0xef, 0x73, 0x73)},
        {"nowhere", {0, false, false, {}}, nullptr, nullptr, QColor()},
        {"on preview again", {0, false, true, {}}, "SuperSource on preview", "PREVIEW", QColor(0xf7, 0xc8, 0x5c)},
    };
    Panel p;
    const QColor background(0x11, 0x19, 0x23);
    for (const Case& c : cases) {
        p.frame->setOnAir(c.onAir);
        QAccessibleInterface* onAir = testing::findAccessible(&p.panel, QAccessible::StaticText, QStringLiteral("SuperSource on air"));
        QAccessibleInterface* preview = testing::findAccessible(&p.panel, QAccessible::StaticText, QStringLiteral("SuperSource on preview"));
        if (!c.tagName) {
            // With no tag to find, the outermost pixels at the left and bottom must show the
            // panel's own background.
            EXPECT_EQ(onAir, nullptr) << c.name;
            EXPECT_EQ(preview, nullptr) << c.name;
            EXPECT_EQ(p.pixel(0, 100), background) << c.name;
            EXPECT_EQ(p.pixel(160, 199), background) << c.name;
            continue;
        }
        QAccessibleInterface* tag = QString::fromUtf8(c.tagName) == "SuperSource on air" ? onAir : preview;
        ASSERT_NE(tag, nullptr) << c.name;
        auto* label = qobject_cast<QLabel*>(tag->object());
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_EQ(label->text(), c.tagText) << c.name;
        EXPECT_EQ(p.row->indexOf(label), 0) << c.name << ": at the header's left";
        // QColor::name() gives lower-case hex, such as #ef7373 for the program colour, so the
        // label's style sheet has to spell the colour that way.
        EXPECT_TRUE(label->styleSheet().contains(c.colour.name())) << c.name;
        // Two pixels deep at each edge, the content untouched inside them.
        for (const QPoint at : {QPoint(0, 100), QPoint(1, 100), QPoint(319, 100), QPoint(318, 100), QPoint(160, 0),
                                QPoint(160, 1), QPoint(160, 199), QPoint(160, 198)}) {
            EXPECT_EQ(p.pixel(at.x(), at.y()), c.colour) << c.name << " at " << at.x() << "," << at.y();
        }
        // The third pixel in from the left and from the bottom (199, 198, then 197) is background
        // again, which proves the frame is no deeper than two.
        EXPECT_EQ(p.pixel(2, 100), background) << c.name;
        EXPECT_EQ(p.pixel(160, 197), background) << c.name;
    }
}

TEST(OnAirFrame, FollowsThePanelsSizeAndLetsThePointerThrough) {
    Panel p;
    p.frame->setOnAir({0, true, false, {}});
    // The state is not set again after the resize, so the frame must follow the panel by itself.
    // Column 499 is the last one of the new width.
    p.panel.resize(500, 260);
    EXPECT_EQ(p.frame->geometry(), QRect(0, 0, 500, 260));
    EXPECT_EQ(p.pixel(499, 130), QColor(0xef, 0x73, 0x73));
    // The frame covers the whole panel, so without this attribute it would take the clicks meant
    // for the header and the canvas.
    EXPECT_TRUE(p.frame->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
}  // namespace orvane::canvas
