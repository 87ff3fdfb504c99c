// The whole editor on a high-density screen (ctest runs this with QT_SCALE_FACTOR set):
// every icon, label picture, preset thumbnail and the canvas with its cached grid are
// drawn at the screen's own resolution, so nothing is stretched or resampled.

#include "editor/link/DaemonLink.h"
#include "editor/link/OfflinePresetStore.h"
#include "editor/link/PresetList.h"
#include "editor/presets/PresetListView.h"
#include "editor/presets/RowLook.h"
#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "editor/ui/canvas/CanvasView.h"
#include "editor/widgets/Theme.h"

#include "tests/editor/link/TestSupport.h"
#include "tests/editor/ui/ThemedEditor.h"
#include "tests/editor/platform/FakeServices.h"
#include "tests/support/Accessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace orvane::ui {
namespace {

struct DenseEditor : testing::ThemedEditor {
    DenseEditor() : ThemedEditor({"Wide two-shot"}) {}
    QAbstractButton* button(const QString& name) const {
        QAccessibleInterface* found = testing::findAccessible(editor->frame(), QAccessible::Button, name);
        return found ? qobject_cast<QAbstractButton*>(found->object()) : nullptr;
    }
};

QString describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
}

class HighDensity : public ::testing::Test {
protected:
    void SetUp() override {
        ratio = qApp->devicePixelRatio();
        if (ratio <= 1.0) GTEST_SKIP() << "run with QT_SCALE_FACTOR above 1 (ctest sets it)";
    }
    qreal ratio = 1.0;
};

TEST_F(HighDensity, EveryIconAndPictureHoldsADrawingAtTheScreensResolution) {
    DenseEditor dense;
    ASSERT_NE(dense.button(QStringLiteral("Undo")), nullptr);
    ASSERT_NE(dense.button(QStringLiteral("Redo")), nullptr);

    int icons = 0;
    for (QAbstractButton* button : dense.editor->frame()->findChildren<QAbstractButton*>()) {
        const QIcon icon = button->icon();
        if (icon.isNull()) continue;
        ++icons;
        const QSize device = button->iconSize() * ratio;
        // A drawing of exactly the device size: Qt shows it as it is, without resampling
        // a drawing made for another ratio.
        EXPECT_TRUE(icon.availableSizes().contains(device))
            << describe(button).toStdString() << " has no drawing of " << device.width() << " px";
        const QPixmap shown = icon.pixmap(button->iconSize(), button->devicePixelRatioF());
        EXPECT_EQ(shown.devicePixelRatio(), ratio) << describe(button).toStdString();
        EXPECT_EQ(shown.size(), device) << describe(button).toStdString();
    }
    EXPECT_GE(icons, 2) << "the undo and redo arrows at least";

    int pictures = 0;
    for (QLabel* label : dense.editor->frame()->findChildren<QLabel*>()) {
        const QPixmap picture = label->pixmap();
        if (picture.isNull()) continue;
        ++pictures;
        EXPECT_EQ(picture.devicePixelRatio(), ratio) << describe(label).toStdString();
    }
    EXPECT_GE(pictures, 1) << "the grid icon at least";

    auto* list = dense.editor->frame()->findChild<library::PresetListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->presetList().size(), 1);
    const QPixmap thumbnail = list->thumbnail(list->presetList().at(0));
    EXPECT_EQ(thumbnail.devicePixelRatio(), ratio);
    EXPECT_EQ(thumbnail.size(), QSize(library::look::kThumbnailWidth, library::look::kThumbnailHeight) * ratio);
}

TEST_F(HighDensity, CanvasGridFromItsCacheMatchesTheGridDrawnDirectly) {
    // At a fractional ratio a cache starts on a whole device pixel, a shift of less than a
    // pixel from the direct drawing, not a loss of resolution.
    if (ratio != std::round(ratio)) GTEST_SKIP() << "only whole ratios match pixel for pixel";
    DenseEditor dense;
    auto* canvas = dense.editor->frame()->findChild<canvas::CanvasView*>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_GT(canvas->viewport()->width(), 100);

    const QPixmap cached = canvas->viewport()->grab();
    EXPECT_EQ(cached.devicePixelRatio(), ratio);
    EXPECT_EQ(cached.size(), canvas->viewport()->size() * ratio);
    int cachedItems = 0;
    for (QGraphicsItem* item : canvas->scene()->items())
        if (item->cacheMode() != QGraphicsItem::NoCache) {
            ++cachedItems;
            item->setCacheMode(QGraphicsItem::NoCache);
        }
    ASSERT_GE(cachedItems, 1) << "the grid is drawn from a cache";
    const QPixmap direct = canvas->viewport()->grab();
    // A cache kept at a lower resolution would show as a softer, stretched grid.
    EXPECT_TRUE(cached.toImage() == direct.toImage()) << "the cached grid differs from the grid drawn directly";
}

}  // namespace
}  // namespace orvane::ui
