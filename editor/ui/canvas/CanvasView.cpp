/*
 * Shows the editor's canvas as a fixed set of graphics items that are created once and then moved,
 * restyled or hidden. Pointer events are mapped to scene coordinates and passed to the controller,
 * which calls back with flags naming the parts to redraw from its frame and model. A preview feeds
 * its own boxes and look through the same box drawing; from its first frame until endPreview,
 * redraws of the objects are held back so edits do not disturb it.
 */
#include "editor/ui/canvas/CanvasView.h"

#include "core/editor/LookColour.h"
#include "editor/ui/canvas/CanvasStyle.h"

#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QResizeEvent>

namespace orvane::canvas {

namespace {

// The grid is always the bottom layer; the art behind the boxes tints the canvas over it,
// below the guides. A box's border lies just under the box, so the boxes stacked over it
// cover it as on air.
enum Layer {
    GridLayer = 0,
    ArtLayer = 1,
    ArtLabelBehindLayer = 2,
    GuideLayer = 3,
    // Boxes take 10 to 13 by index, so a higher-numbered box covers a lower one and all four stay
    // below the art frame at 15.
    BoxLayer = 10,
    ArtFrontLayer = 15,
    NameLayer = 20,
    SourceLayer = 21,
    ArtLabelFrontLayer = 22,
    // The selection outline; its handles go one higher, at 31, so the outline does not cross them.
    ActiveLayer = 30
};
// Half a step puts a border between neighbouring boxes: box index 1 is at 11 and its border at
// 10.5, above box index 0 at 10.
constexpr double kBorderBelowBox = 0.5;
constexpr double kArtLabelMargin = 14;

QRectF toQRect(const CanvasRect& r) { return {r.left, r.top, r.width, r.height}; }

// The bounds depend on the current text, so set the text before centring it.
void centreText(QGraphicsSimpleTextItem* item, ScenePoint centre) {
    const QRectF bounds = item->boundingRect();
    item->setPos(centre.x - bounds.width() / 2, centre.y - bounds.height() / 2);
}

QFont labelFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(style::kLabelFamilies);
    font.setStyleHint(QFont::Monospace);
    // The pixel size counts scene units here, so labels grow and shrink with the canvas.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace

// The scene is a child of the view and owns the items added to it, so the item pointers kept here
// are never deleted by hand.
CanvasView::CanvasView(presets::EditorModel& model, QWidget* parent)
    : QGraphicsView(parent), controller_(model) {
    auto* scene = new QGraphicsScene(0, 0, geometry::kCanvasWidth, geometry::kCanvasHeight, this);
    scene->setBackgroundBrush(style::background());
    // Nothing on the scene moves by itself or takes the pointer: the controller decides.
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Top-left alignment and no anchors stop QGraphicsView from shifting the scene by itself when
    // the view or its transform changes.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHint(QPainter::Antialiasing);
    setInteractive(false);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over a handle before a press.
    setMouseTracking(true);
    setMinimumSize(1, 1);

    grid_ = scene->addPath(QPainterPath(), style::gridPen());
    grid_->setZValue(GridLayer);
    // Hundreds of antialiased lines that change only with the grid settings: drawn once into
    // a pixmap, so a box edit repaints from the cache.
    grid_->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    for (auto& guide : guides_) {
        guide = scene->addLine(QLineF(), style::guidePen());
        guide->setZValue(GuideLayer);
        guide->setVisible(false);
    }
    const QFont nameFont = labelFont(style::kNameFontSize, true);
    const QFont sourceFont = labelFont(style::kSourceFontSize, false);
    for (int i = 0; i < 4; ++i) {
        boxes_[i] = scene->addRect(QRectF(), style::boxStroke(i), style::boxFill(i));
        boxes_[i]->setZValue(BoxLayer + i);
        names_[i] = scene->addSimpleText(QStringLiteral("Box %1").arg(i + 1), nameFont);
        names_[i]->setBrush(style::nameColour());
        names_[i]->setZValue(NameLayer);
        sources_[i] = scene->addSimpleText(QString(), sourceFont);
        sources_[i]->setBrush(style::sourceColour());
        sources_[i]->setZValue(SourceLayer);
    }
    const QRectF whole(0, 0, geometry::kCanvasWidth, geometry::kCanvasHeight);
    artFill_ = scene->addRect(whole, Qt::NoPen, style::artFill());
    artFill_->setZValue(ArtLayer);
    // A pen is centred on the rectangle's edge, so moving the frame in by half its width keeps the
    // whole stroke on the canvas.
    const double inset = style::kArtFrameWidth / 2;
    artFrame_ = scene->addRect(whole.adjusted(inset, inset, -inset, -inset), style::artFramePen(), Qt::NoBrush);
    artFrame_->setZValue(ArtFrontLayer);
    artLabel_ = scene->addSimpleText(QString(), labelFont(style::kArtFontSize, true));
    artLabel_->setBrush(style::artLabelColour());
    for (int i = 0; i < 4; ++i) {
        // No outline pen: the border is a filled band whose path and colour drawBorders sets.
        boxBorders_[i] = scene->addPath(QPainterPath(), Qt::NoPen, Qt::NoBrush);
        boxBorders_[i]->setZValue(BoxLayer + i - kBorderBelowBox);
    }
    border_ = scene->addRect(QRectF(), style::selectionPen(), Qt::NoBrush);
    border_->setZValue(ActiveLayer);
    for (auto& handle : handles_) {
        handle = scene->addRect(QRectF(), style::handlePen(), style::handleFill());
        handle->setZValue(ActiveLayer + 1);
    }

    // Connected after the items exist, because a redraw uses them straight away. The call below
    // then fills in the empty shapes for the first time.
    controller_.setRedraw([this](unsigned updates) { redraw(updates); });
    redraw(ObjectsUpdated | GuidesUpdated | GridUpdated);
}

// The callback holds a pointer to this view, so it is removed before the members and the scene go.
CanvasView::~CanvasView() { controller_.setRedraw({}); }

// Keeps the fraction of a pixel, so a scaled-down canvas loses no precision here; fromScene rounds
// to whole widget pixels.
QPointF CanvasView::toScene(const QPointF& widgetPos) const {
    return viewportTransform().inverted().map(widgetPos);
}

QPoint CanvasView::fromScene(const QPointF& scenePos) const {
    return viewportTransform().map(scenePos).toPoint();
}

void CanvasView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // Stretched to fill exactly: the stage keeps the 16:9 shape, the scene follows it.
    const QSize size = viewport()->size();
    // Width and height are scaled separately, so the scene fills the viewport even when its shape
    // is slightly off. Text and strokes stretch with it.
    setTransform(QTransform::fromScale(size.width() / geometry::kCanvasWidth,
                                       size.height() / geometry::kCanvasHeight));
    centerOn(geometry::kCanvasWidth / 2, geometry::kCanvasHeight / 2);
}

void CanvasView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF p = toScene(event->position());
    controller_.pointerPress({p.x(), p.y()});
    event->accept();
}

void CanvasView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = toScene(event->position());
    // The press is tracked by the controller; the view grabs the pointer until the release.
    // A release lost to another window shows as a move with the button up: end the gesture.
    if (controller_.gestureInProgress() && !(event->buttons() & Qt::LeftButton)) controller_.pointerRelease();
    // Asked again because the release above may just have ended the gesture; the same move then
    // updates the cursor instead of dragging.
    if (controller_.gestureInProgress())
        controller_.pointerMove({p.x(), p.y()});
    else
        updateCursor(event->position());
    event->accept();
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    controller_.pointerRelease();
    // The cursor is left alone during a drag, so it is brought up to date for the place where the
    // drag ended.
    updateCursor(event->position());
    event->accept();
}

// Qt delivers this event in place of the second press, so without forwarding it the controller
// would miss that press.
void CanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is two clicks to the selection rules.
    mousePressEvent(event);
}

// Left unaccepted so the wheel can reach a parent widget, such as a scroll area, rather than
// scroll the canvas.
void CanvasView::wheelEvent(QWheelEvent* event) { event->ignore(); }

void CanvasView::updateCursor(const QPointF& widgetPos) {
    const QPointF p = toScene(widgetPos);
    const auto handle = controller_.handleUnder({p.x(), p.y()});
    if (!handle) {
        viewport()->unsetCursor();
        return;
    }
    // Opposite corners and opposite sides resize along the same line, so each pair shares a
    // cursor.
    switch (*handle) {
        case Handle::TopLeft:
        case Handle::BottomRight: viewport()->setCursor(Qt::SizeFDiagCursor); break;
        case Handle::TopRight:
        case Handle::BottomLeft: viewport()->setCursor(Qt::SizeBDiagCursor); break;
        case Handle::Left:
        case Handle::Right: viewport()->setCursor(Qt::SizeHorCursor); break;
        case Handle::Top:
        case Handle::Bottom: viewport()->setCursor(Qt::SizeVerCursor); break;
    }
}

// The flags can be combined, and each part is drawn on its own, so a guide change alone leaves the
// cached grid untouched.
void CanvasView::redraw(unsigned updates) {
    if (updates & GridUpdated) drawGrid();
    if (updates & ObjectsUpdated) drawObjects();
    if (updates & GuidesUpdated) drawGuides();
}

void CanvasView::drawGrid() {
    const geometry::GridSettings& grid = controller_.model().grid();
    // All lines go into one path on one item; setting it makes the cached pixmap be drawn afresh.
    QPainterPath path;
    for (double x : geometry::verticalGridLines(grid)) {
        path.moveTo(x, 0);
        path.lineTo(x, geometry::kCanvasHeight);
    }
    for (double y : geometry::horizontalGridLines(grid)) {
        path.moveTo(0, y);
        path.lineTo(geometry::kCanvasWidth, y);
    }
    grid_->setPath(path);
}

void CanvasView::showPreviewFrame(const std::array<motion::PreviewBox, 4>& boxes,
                                  const geometry::SuperSourceLook& look) {
    showingPreview_ = true;
    std::array<BoxObject, 4> objects;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        objects[i] = controller_.objectFor(boxes[i].shown);
        // The controller works out rectangle and labels from the pose, but the animation decides
        // whether the box shows in this frame.
        objects[i].visible = boxes[i].visible;
    }
    // No active box is passed, which hides the selection outline and handles during the preview.
    drawBoxes(objects, std::nullopt, look);
}

void CanvasView::endPreview() {
    // Cleared before refreshing, as drawObjects returns early while it is set.
    showingPreview_ = false;
    refreshCanvas();
}

void CanvasView::drawObjects() {
    // Edits made while a preview plays show when it ends.
    if (showingPreview_) return;
    drawBoxes(controller_.frame().boxes, controller_.frame().activeBox, controller_.model().state().look);
}

// Background art shows as the tint, foreground art as the frame, and without art both are hidden
// along with the label.
void CanvasView::drawArt(const std::optional<geometry::SuperSourceArt>& art) {
    artFill_->setVisible(art && art->option == geometry::ArtOption::Background);
    artFrame_->setVisible(art && art->option == geometry::ArtOption::Foreground);
    artLabel_->setVisible(art.has_value());
    if (!art) return;
    const bool front = art->option == geometry::ArtOption::Foreground;
    const QString label = QStringLiteral("ART \u00b7 ") + QString::fromStdString(controller_.sourceName(art->fillSource));
    if (artLabel_->text() != label) artLabel_->setText(label);
    artLabel_->setZValue(front ? ArtLabelFrontLayer : ArtLabelBehindLayer);
    // Bottom left corner, with the same margin on both sides. The height is read after the text is
    // set, since it depends on it.
    artLabel_->setPos(kArtLabelMargin, geometry::kCanvasHeight - kArtLabelMargin - artLabel_->boundingRect().height());
}

void CanvasView::drawBorders(const std::array<BoxObject, 4>& boxes,
                             const std::optional<geometry::SuperSourceBorder>& border) {
    const bool shown = border && border->enabled;
    QColor colour;
    double outer = 0, inner = 0;
    if (shown) {
        const presets::Rgb rgb = presets::borderRgb(*border);
        colour = QColor(rgb.red, rgb.green, rgb.blue);
        outer = presets::borderCanvasWidth(border->outerWidth);
        inner = presets::borderCanvasWidth(border->innerWidth);
    }
    for (int i = 0; i < 4; ++i) {
        QGraphicsPathItem* item = boxBorders_[i];
        // With both widths at zero there is no band to draw, so the item is hidden. A hidden item
        // keeps its old path and colour until it shows again.
        item->setVisible(shown && boxes[i].visible && outer + inner > 0);
        if (!item->isVisible()) continue;
        // The band from inner inside the visible edge to outer outside it.
        const QRectF edge = toQRect(geometry::strokeOutset(boxes[i].rect));
        QPainterPath band;
        // Under the odd-even rule the inner rectangle cuts a hole in the outer one. For an edge
        // 100 wide, outer 5 and inner 10 give rectangles 110 and 80 wide, so a band of 15 on each
        // side.
        band.setFillRule(Qt::OddEvenFill);
        band.addRect(edge.adjusted(-outer, -outer, outer, outer));
        const QRectF hole = edge.adjusted(inner, inner, -inner, -inner);
        // An inner width of half the box or more leaves no hole, and the band becomes a solid
        // rectangle: 40 wide with inner 20 leaves 0.
        if (hole.width() > 0 && hole.height() > 0) band.addRect(hole);
        item->setPath(band);
        item->setBrush(colour);
    }
}

void CanvasView::drawBoxes(const std::array<BoxObject, 4>& boxes, std::optional<int> activeBox,
                           const geometry::SuperSourceLook& look) {
    drawArt(look.art);
    drawBorders(boxes, look.border);
    for (int i = 0; i < 4; ++i) {
        const BoxObject& object = boxes[i];
        boxes_[i]->setRect(toQRect(object.rect));
        boxes_[i]->setVisible(object.visible);
        const QString source = QString::fromStdString(object.sourceName);
        // Unchanged text is not set again, which spares a new text layout on each drag step or
        // preview frame. Centring still runs because the box may have moved.
        if (sources_[i]->text() != source) sources_[i]->setText(source);
        centreText(names_[i], object.nameCentre);
        centreText(sources_[i], object.sourceCentre);
        names_[i]->setVisible(object.visible);
        sources_[i]->setVisible(object.visible);
    }
    const bool active = activeBox.has_value();
    border_->setVisible(active);
    for (auto* handle : handles_) handle->setVisible(active);
    // The hidden outline and handles keep their last place; they are positioned again when a box
    // becomes active.
    if (!active) return;
    // The outline follows the box's visible edge, stroke included, the same edge drawBorders
    // measures from. activeBox must be 0 to 3, as it indexes the array directly.
    const CanvasRect visible = geometry::strokeOutset(boxes[*activeBox].rect);
    border_->setRect(toQRect(visible));
    for (std::size_t k = 0; k < kHandles.size(); ++k) {
        const ScenePoint c = handlePoint(visible, kHandles[k]);
        // Shifted by half its size so the square is centred on its handle point.
        handles_[k]->setRect(c.x - kHandleSize / 2, c.y - kHandleSize / 2, kHandleSize, kHandleSize);
    }
}

void CanvasView::drawGuides() {
    const geometry::Guides& g = controller_.frame().guides;
    // The order matters: the first two are x positions, drawn below as full-height lines, and the
    // last two are y positions, drawn as full-width lines. An empty one hides its line.
    const std::array<std::optional<double>, 4> positions{g.x1, g.x2, g.y1, g.y2};
    for (int k = 0; k < 4; ++k) {
        QGraphicsLineItem* line = guides_[k];
        if (!positions[k]) {
            line->setVisible(false);
            continue;
        }
        const double v = *positions[k];
        line->setLine(k < 2 ? QLineF(v, 0, v, geometry::kCanvasHeight)
                            : QLineF(0, v, geometry::kCanvasWidth, v));
        line->setVisible(true);
    }
}

}  // namespace orvane::canvas
