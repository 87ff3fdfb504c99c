#include "editor/ui/MainFrame.h"

#include "editor/ui/AspectStage.h"
#include "editor/ui/ErrorPanel.h"
#include "editor/ui/ReadingOrder.h"
#include "editor/ui/UpdateNotice.h"
#include "editor/ui/MessageArea.h"
#include "editor/ui/WrapRowLayout.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace orvane::ui {

namespace {

QFrame* makePanel(QWidget* parent, const QString& name) {
    auto* panel = new QFrame(parent);
    panel->setProperty("orvaneRole", "panel");
    panel->setObjectName(name);
    return panel;
}

// Never narrower than the minimum nor than its layout needs: a window too narrow for the
// content scrolls sideways instead of pressing controls over each other. Its background is a
// gradient at 135 degrees, top left to bottom right at 45 degrees whatever the content's
// shape, running between the two corners' perpendiculars.
class WindowContent : public QWidget {
public:
    QSize minimumSizeHint() const override {
        QSize size = QWidget::minimumSizeHint();
        size.setWidth(std::max(size.width(), kMinimumContentWidth));
        return size;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Along (1, 1): the line through the centre, long enough that the far corners sit at
        // 0 % and 100 %.
        const QPointF centre = QRectF(rect()).center();
        const qreal reach = (width() + height()) / 4.0;
        QLinearGradient gradient(centre - QPointF(reach, reach), centre + QPointF(reach, reach));
        gradient.setColorAt(0, QColor(0x5e, 0x64, 0x6b));
        gradient.setColorAt(0.55, QColor(0x46, 0x59, 0x65));
        gradient.setColorAt(1, QColor(0x34, 0x34, 0x34));
        QPainter(this).fillRect(rect(), gradient);
    }
};

// The smallest stage a short window shrinks the canvas to; below it the window scrolls.
constexpr int kMinimumStageHeight = 180;
// The least an inspector scrolling on its own keeps on screen.
constexpr int kMinimumInspectorHeight = 240;
// Preset rows that stay on screen under the canvas when the window is short.
constexpr int kPresetRowsInView = 3;

// A scroll area as tall as its content wants, so that it scrolls only when its column is
// shorter than that.
class FittingScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const QWidget* inner = widget();
        if (!inner) return QScrollArea::sizeHint();
        const QSize hint = inner->sizeHint();
        const int width = this->width() > 0 ? viewport()->width() : hint.width();
        const int height = inner->hasHeightForWidth() ? inner->heightForWidth(width) : hint.height();
        return {hint.width(), std::max(height, inner->minimumSizeHint().height())};
    }
    QSize minimumSizeHint() const override {
        const QWidget* inner = widget();
        return {inner ? inner->minimumSizeHint().width() : 0, kMinimumInspectorHeight};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The area's own size follows its content's: tell the column when that changes.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

void clearWidgets(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

}  // namespace

MainFrame::MainFrame(ErrorSlots& errors, QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes from control to control; the window itself is no stop.
    setFocusPolicy(Qt::NoFocus);

    content_ = new WindowContent;
    content_->setProperty("orvaneRole", "windowContent");
    contentLayout_ = new QVBoxLayout(content_);

    workspace_ = new QWidget(content_);
    workspace_->setObjectName(QStringLiteral("workspace"));
    workspace_->setAccessibleName(QStringLiteral("ATEM SuperSource canvas prototype"));
    workspace_->setMaximumWidth(kWorkspaceMaxWidth);
    contentLayout_->addWidget(workspace_);
    contentLayout_->addStretch(1);

    columns_ = new QHBoxLayout(workspace_);
    columns_->setContentsMargins(0, 0, 0, 0);
    leftColumn_ = new QVBoxLayout;
    middleColumn_ = new QVBoxLayout;
    rightColumn_ = new QVBoxLayout;
    columns_->addLayout(leftColumn_, 0);
    columns_->addLayout(middleColumn_, 1);
    columns_->addLayout(rightColumn_, 0);

    inspector_ = makePanel(workspace_, QStringLiteral("inspector"));
    auto* inspectorFrame = new QVBoxLayout(inspector_);
    inspectorFrame->setContentsMargins(0, 0, 0, 0);
    // A short window scrolls the inspector on its own, keeping the other columns in view.
    inspectorScroll_ = new FittingScrollArea(inspector_);
    inspectorScroll_->setProperty("orvaneRole", "panelScroll");
    inspectorScroll_->setFrameShape(QFrame::NoFrame);
    inspectorScroll_->setWidgetResizable(true);
    inspectorScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inspectorScroll_->setFocusPolicy(Qt::NoFocus);
    auto* inspectorContent = new QWidget;
    inspectorContent->setProperty("orvaneRole", "panelScrollContent");
    // The column's width is fixed: the content takes it, as it did outside a scroll area.
    inspectorContent->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    inspectorLayout_ = new QVBoxLayout(inspectorContent);
    inspectorScroll_->setWidget(inspectorContent);
    inspectorScroll_->viewport()->setAutoFillBackground(false);
    inspectorContent->setAutoFillBackground(false);
    inspectorFrame->addWidget(inspectorScroll_);
    // The scroll bar, when shown, takes the place of the right margin, not the content's.
    connect(inspectorScroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fitInspectorMargins(); });
    leftColumn_->addWidget(inspector_);
    leftColumn_->addStretch(1);

    connectionSlot_ = new QWidget(workspace_);
    auto* slotLayout = new QVBoxLayout(connectionSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    connectionSlot_->hide();
    buildCanvasPanel();

    presetPanel_ = makePanel(workspace_, QStringLiteral("presetPanel"));
    presetLayout_ = new QVBoxLayout(presetPanel_);
    presetLayout_->setContentsMargins(18, 18, 18, 18);
    presetLayout_->setSpacing(12);

    errorPanel_ = new ErrorPanel(errors, workspace_);
    updateNotice_ = new UpdateNotice(workspace_);
    messageArea_ = new MessageArea(workspace_);

    setWidget(content_);
    content_->installEventFilter(this);
    viewport()->setProperty("orvaneRole", "viewport");
    applyMetrics(frameMetricsFor(width()));
}

void MainFrame::buildCanvasPanel() {
    canvasPanel_ = makePanel(workspace_, QStringLiteral("canvasPanel"));
    auto* layout = new QVBoxLayout(canvasPanel_);
    layout->setContentsMargins(1, 1, 1, 1);  // inside the 1 px border
    layout->setSpacing(0);
    auto* header = new QWidget(canvasPanel_);
    header->setProperty("orvaneRole", "canvasHeader");
    header->setAttribute(Qt::WA_StyledBackground);
    headerRow_ = new WrapRowLayout(header);
    headerRow_->setContentsMargins(15, 8, 15, 8);
    headerRow_->setSpacing(12);
    layout->addWidget(header);
    stage_ = new AspectStage(canvasPanel_);
    stage_->setObjectName(QStringLiteral("stage"));
    layout->addWidget(stage_);
}

void MainFrame::setConnectionBar(QWidget* bar) {
    auto* layout = static_cast<QVBoxLayout*>(connectionSlot_->layout());
    clearWidgets(layout);
    if (bar) layout->addWidget(bar);
    connectionSlot_->setVisible(bar != nullptr);
}

QWidget* MainFrame::canvasHeader() const { return headerRow_->parentWidget(); }

void MainFrame::setCanvasHeader(QWidget* history, QWidget* grid, QWidget* actions, QWidget* tag,
                                QWidget* superSource) {
    clearWidgets(headerRow_);
    for (QWidget* w : {history, grid})
        if (w) headerRow_->addWidget(w);
    for (QWidget* w : {actions, tag, superSource})
        if (w) headerRow_->addTrailingWidget(w);
}

void MainFrame::setCanvas(QWidget* canvas) { stage_->setContent(canvas); }

void MainFrame::orderTabs() {
    chainTabOrder({inspector_, connectionSlot_, headerRow_->parentWidget(), stage_, errorPanel_, updateNotice_, messageArea_,
                   presetPanel_});
}

void MainFrame::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The whole content width counts, scroll bar included, so that a scroll bar coming and
    // going cannot flip the layout back and forth.
    applyMetrics(frameMetricsFor(width()));
    fitToViewport();
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize) {
        centreWorkspace();
        fitToViewport();
    }
    // The scroll area does not hear of its content's minimum changing: tell it.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        fitToViewport();
    }
    return QScrollArea::eventFilter(watched, event);
}

void MainFrame::centreWorkspace() {
    // Side margins grow so that a workspace at its maximum width sits in the middle.
    const int width = content_->width();
    const int side = std::max(metrics_.margin, (width - kWorkspaceMaxWidth) / 2);
    contentLayout_->setContentsMargins(side, metrics_.margin, side, metrics_.margin);
}

void MainFrame::fitInspectorMargins() {
    const QScrollBar* bar = inspectorScroll_->verticalScrollBar();
    const int barWidth = bar->maximum() > 0 ? bar->sizeHint().width() : 0;
    inspectorLayout_->setContentsMargins(metrics_.inspectorMargin, metrics_.inspectorMargin,
                                         std::max(0, metrics_.inspectorRightMargin - barWidth),
                                         metrics_.inspectorMargin);
}

void MainFrame::setPresetGlance(PresetGlance glance) {
    presetGlance_ = std::move(glance);
    fitToViewport();
}

int MainFrame::presetGlanceHeight() const {
    const QMargins margins = presetLayout_->contentsMargins();
    if (!presetGlance_) return presetPanel_->minimumSizeHint().height();
    return margins.top() + presetGlance_(kPresetRowsInView) + margins.bottom();
}

int MainFrame::messagesHeight() const {
    // Each shown bar with the gap above it, at the middle column's width.
    const int width = canvasPanel_->width();
    int height = 0;
    for (const QWidget* bar : {static_cast<QWidget*>(errorPanel_), static_cast<QWidget*>(updateNotice_),
                               static_cast<QWidget*>(messageArea_)}) {
        if (!bar->isVisibleTo(this)) continue;
        const int barHeight = bar->hasHeightForWidth() ? bar->heightForWidth(width) : bar->sizeHint().height();
        height += metrics_.middleGap + std::max(barHeight, bar->minimumSizeHint().height());
    }
    return height;
}

void MainFrame::fitToViewport() {
    // Nothing lies below the window's bottom edge while the columns' least heights fit: the
    // inspector and the preset list scroll on their own, and the canvas gives up height (at
    // 16:9) only to the bars above it, the messages and, when narrow, the preset panel's
    // heading and first rows, never to the library's length.
    const int available = viewport()->height() - 2 * metrics_.margin;
    int above = canvasPanel_->height() - stage_->height();
    if (connectionSlot_->isVisibleTo(this)) above += connectionSlot_->height() + metrics_.middleGap;
    const int messages = messagesHeight();
    int below = messages;
    int presetLeast = presetPanel_->minimumSizeHint().height();
    if (metrics_.narrow) {
        // Under the canvas the preset panel keeps its heading and first rows in view (fewer
        // rather than a canvas under its least size); the messages take the place of rows
        // before the canvas gives up any height.
        const int room = available - above - metrics_.middleGap;
        const int glance = std::max(presetLeast, std::min(presetGlanceHeight(), room - kMinimumStageHeight));
        below = metrics_.middleGap + std::max(glance, presetLeast + messages);
        presetLeast = below - metrics_.middleGap - messages;
    }
    stage_->setHeightLimit(std::max(kMinimumStageHeight, available - above - below));
    // The preset panel takes the rest of its column, its list scrolling inside it.
    const int stageHeight = stage_->heightForWidth(stage_->width());
    const int presetRoom = metrics_.narrow ? available - above - stageHeight - metrics_.middleGap - messages : available;
    presetPanel_->setMaximumHeight(std::max(presetLeast, presetRoom));
    inspector_->setMaximumHeight(std::max(kMinimumInspectorHeight, available));
}

void MainFrame::applyMetrics(const FrameMetrics& metrics) {
    if (metricsApplied_ && metrics.narrow == metrics_.narrow) return;
    metrics_ = metrics;
    metricsApplied_ = true;

    centreWorkspace();
    columns_->setSpacing(metrics.columnGap);
    leftColumn_->setSpacing(metrics.columnGap);
    inspector_->setFixedWidth(metrics.leftColumn);
    fitInspectorMargins();
    inspectorLayout_->setSpacing(metrics.inspectorGap);

    // The middle column: connection bar, canvas panel, (preset panel when narrow), error, notice.
    while (QLayoutItem* item = middleColumn_->takeAt(0)) delete item;
    while (QLayoutItem* item = rightColumn_->takeAt(0)) delete item;
    middleColumn_->setSpacing(metrics.middleGap);
    middleColumn_->addWidget(connectionSlot_);
    middleColumn_->addWidget(canvasPanel_);
    if (metrics.narrow) {
        presetPanel_->setMinimumWidth(0);
        presetPanel_->setMaximumWidth(QWIDGETSIZE_MAX);
        middleColumn_->addWidget(presetPanel_);
    } else {
        presetPanel_->setFixedWidth(metrics.rightColumn);
        rightColumn_->addWidget(presetPanel_);
        rightColumn_->addStretch(1);
    }
    middleColumn_->addWidget(errorPanel_);
    middleColumn_->addWidget(updateNotice_);
    middleColumn_->addWidget(messageArea_);
    middleColumn_->addStretch(1);
}

}  // namespace orvane::ui
