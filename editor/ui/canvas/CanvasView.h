#pragma once

// The editor canvas: a 960 x 540 scene stretched to fill the widget, drawing the frame of
// a CanvasController and forwarding primary-button pointer events to it in scene units.

#include "core/editor/EditorModel.h"
#include "core/editor/CanvasController.h"
#include "core/motion/PreviewAnimation.h"

#include <QGraphicsView>
#include <array>

class QGraphicsLineItem;
class QGraphicsPathItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

namespace orvane::canvas {

class CanvasView : public QGraphicsView {
public:
    explicit CanvasView(presets::EditorModel& model, QWidget* parent = nullptr);
    ~CanvasView() override;

    CanvasController& controller() { return controller_; }
    // The text under each box for its source; the default reads "BLACK" or "IN " and the id.
    void setSourceNamer(CanvasController::SourceNamer namer) { controller_.setSourceNamer(std::move(namer)); }
    void refreshCanvas() { controller_.refreshCanvas(); }

    // Draws the boxes at these poses, with this art and border, instead of the editor's
    // layout, without the selection, until endPreview draws the editor's layout again.
    void showPreviewFrame(const std::array<motion::PreviewBox, 4>& boxes, const geometry::SuperSourceLook& look);
    void endPreview();
    bool showingPreview() const { return showingPreview_; }

    // Scene point of a widget position, and back (for tests and hit checks).
    QPointF toScene(const QPointF& widgetPos) const;
    QPoint fromScene(const QPointF& scenePos) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void redraw(unsigned updates);
    void drawGrid();
    void drawObjects();
    void drawBoxes(const std::array<BoxObject, 4>& boxes, std::optional<int> activeBox,
                   const geometry::SuperSourceLook& look);
    void drawArt(const std::optional<geometry::SuperSourceArt>& art);
    void drawBorders(const std::array<BoxObject, 4>& boxes, const std::optional<geometry::SuperSourceBorder>& border);
    void drawGuides();
    void updateCursor(const QPointF& widgetPos);

    CanvasController controller_;
    QGraphicsPathItem* grid_ = nullptr;
    std::array<QGraphicsLineItem*, 4> guides_{};  // two vertical, two horizontal
    std::array<QGraphicsRectItem*, 4> boxes_{};
    std::array<QGraphicsSimpleTextItem*, 4> names_{};
    std::array<QGraphicsSimpleTextItem*, 4> sources_{};
    QGraphicsRectItem* border_ = nullptr;  // the selection's
    QGraphicsRectItem* artFill_ = nullptr;   // the art behind the boxes
    QGraphicsRectItem* artFrame_ = nullptr;  // the art keyed in front of them
    QGraphicsSimpleTextItem* artLabel_ = nullptr;
    std::array<QGraphicsPathItem*, 4> boxBorders_{};
    std::array<QGraphicsRectItem*, 8> handles_{};
    bool showingPreview_ = false;
};

}  // namespace orvane::canvas
