/*
 * Shows the library as a scrolling list in two layers: a delegate paints rows cheaply, and rows on
 * or next to the screen get a PresetRow widget laid over their cell. syncRows() decides which rows
 * have widgets, at once on a scroll and through a coalesced timer after a resize or a change in
 * the rows. Changes to data, rename, pending delete, verification or binding go to refreshRows(),
 * which leaves the set of open rows to syncRows(). Both layers take their flags, dates and
 * pictures from the same RowSource methods, so a row looks alike before and after its controls
 * open.
 */
#include "editor/presets/PresetListView.h"

#include "core/editor/EditorModel.h"
#include "editor/link/ConnectionController.h"
#include "editor/link/PresetList.h"
#include "editor/presets/LibraryActions.h"
#include "editor/presets/LibraryIcons.h"
#include "editor/presets/NameArea.h"
#include "editor/presets/PresetRow.h"
#include "editor/presets/RowLook.h"
#include "editor/presets/TimeTexts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

namespace orvane::ui::library {

namespace {

// Only the first boxCount entries count, so the counts are compared first: 3 boxes against 4
// differ without an element being read.
bool sameBoxes(const records::SummaryRow& a, const records::SummaryRow& b) {
    return a.boxCount == b.boxCount && std::equal(a.boxes, a.boxes + a.boxCount, b.boxes);
}

// Paints a row that has no controls open (yet): the same look, drawn in one pass.
class RowDelegate : public QStyledItemDelegate {
public:
    // The view is both the Qt parent, which deletes the delegate, and the source of the row data.
    explicit RowDelegate(PresetListView& view) : QStyledItemDelegate(&view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), look::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (view_.indexWidget(index)) return;  // its controls paint it
        const records::SummaryRow& row = view_.presetList().at(index.row());
        const RowFlags flags = view_.flagsOf(row.id);
        // The view uses one painter for its cells, so the pen and antialiasing set here must not
        // reach the next row.
        painter->save();
        paintRowBackground(*painter, option.rect, option.state & QStyle::State_MouseOver, flags.current,
                           flags.verified);
        painter->drawPixmap(thumbnailRect(option.rect).topLeft(), view_.thumbnail(row));
        paintNameLines(*painter, nameColumnRect(option.rect), QString::fromStdString(row.name),
                       view_.createdText(row), look::kText);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(look::kLine, 1));
        // The half-pixel inset centres the 1-pixel pen on pixels: a box from 10 to 30 is stroked
        // along 10.5 and 29.5, which fills pixels 10 and 29 sharply.
        painter->drawRoundedRect(QRectF(deleteButtonRect(option.rect)).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        drawSymbol(*painter, LibrarySymbol::Cross, QRectF(deleteButtonRect(option.rect)).adjusted(4, 4, -4, -4),
                   look::kSecondary);
        painter->restore();
    }

private:
    PresetListView& view_;
};

// The list's rows are widgets, so assistive technology is shown the widgets (a list of
// the rows on screen, each with its controls) instead of the view's painted cells.
class RowsViewport : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// Factory for QAccessible: a null result leaves the object to Qt's other factories. The roles
// depend on the class, so RowsViewport needs its own meta-object to be told from a plain viewport.
QAccessibleInterface* libraryAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Asked once per class of the object's ancestry, most derived first: answer only that.
    if (!widget || className != QLatin1String(object->metaObject()->className())) return nullptr;
    if (qobject_cast<PresetListView*>(widget))
        return new QAccessibleWidget(widget, QAccessible::List, widget->accessibleName());
    if (qobject_cast<RowsViewport*>(widget)) return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (qobject_cast<NameArea*>(widget)) return new QAccessibleWidget(widget, QAccessible::Button);
    return nullptr;
}

}  // namespace

PresetListView::PresetListView(link::PresetList& list, LibraryActions& actions, orvane::presets::EditorModel& model,
                               const link::ConnectionController& connection, QWidget* parent)
    : QListView(parent), list_(list), actions_(actions), model_(model), connection_(connection) {
    // Accessible factories are global to the application, so the static's initializer installs
    // this one when the first list is built and later lists skip it.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(libraryAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setViewport(new RowsViewport);
    setObjectName(QStringLiteral("presetList"));
    setAccessibleName(QStringLiteral("Presets"));
    setItemDelegate(new RowDelegate(*this));
    // Rows share one height, so the view need not measure each of them.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // The rows' controls take the focus, not the list.
    setFocusPolicy(Qt::NoFocus);
    setModel(&list_);

    // The number of rows feeds sizeHint(), so the parent layout must be told as well as the
    // controls synced.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&list_, signal, this, [this] {
            scheduleSync();
            updateGeometry();
        });
    // A reset invalidates the indexes in open_, and the view's own reset lets go of the index
    // widgets, so the record of open rows starts again empty.
    connect(&list_, &QAbstractItemModel::modelReset, this, [this] {
        open_.clear();
        scheduleSync();
        updateGeometry();
    });
    connect(&list_, &QAbstractItemModel::dataChanged, this, [this] { refreshRows(); });
    connect(&actions_, &LibraryActions::renameChanged, this, [this] { refreshRows(); });
    connect(&actions_, &LibraryActions::pendingDeleteChanged, this, [this] { refreshRows(); });
    connect(&connection_, &link::ConnectionController::verifiedPresetIdsChanged, this, [this] { refreshRows(); });
    // The changes arrive as bit flags; only a changed binding can alter which row is marked
    // current.
    modelToken_ = model_.subscribe([this](unsigned changes) {
        if (changes & orvane::presets::BindingChanged) refreshRows();
    });
    scheduleSync();
}

// Unlike the signal connections, which end with this object, the model's subscription holds a
// plain callback on this and must be taken back by its token.
PresetListView::~PresetListView() { model_.unsubscribe(modelToken_); }

// Gathers the flags afresh on each call and stores none, which is why every source of a flag has
// to trigger refreshRows(). With no current preset, the comparison is false for every id.
RowFlags PresetListView::flagsOf(const std::string& id) const {
    RowFlags flags;
    flags.current = model_.currentPresetId() == id;
    flags.verified = connection_.verifiedPresetIds().contains(QString::fromStdString(id));
    flags.armed = actions_.pendingDeleteId() == id;
    flags.renaming = actions_.renamingId() == id;
    return flags;
}

QString PresetListView::createdText(const records::SummaryRow& row) const {
    return mediumDateTime(localTimeOf(QString::fromStdString(row.createdAt)));
}

// Looks the picture up by id but reuses it only while the boxes match, so a renamed preset keeps
// its picture and one with changed boxes is drawn again.
QPixmap PresetListView::thumbnail(const records::SummaryRow& row) {
    const QString key = QString::fromStdString(row.id);
    if (CachedPicture* cached = pictures_.object(key); cached && sameBoxes(cached->boxes, row))
        return cached->pixmap;
    auto* picture = new CachedPicture{row, renderThumbnail(row, devicePixelRatioF())};
    // The cache owns the entry once it is inserted and may delete it, so the pixmap is copied out
    // first.
    const QPixmap pixmap = picture->pixmap;
    pictures_.insert(key, picture);
    return pixmap;
}

// Sorts a copy, because open_ is in the order the rows opened. Indexes without a PresetRow, such
// as those of removed rows, are left out.
std::vector<PresetRow*> PresetListView::openRows() const {
    std::vector<QPersistentModelIndex> open = open_;
    std::sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return a.row() < b.row(); });
    std::vector<PresetRow*> rows;
    for (const QPersistentModelIndex& index : open)
        if (auto* row = qobject_cast<PresetRow*>(indexWidget(index))) rows.push_back(row);
    return rows;
}

// Grows with the library up to the limit: 3 presets ask for 3 row heights, 25 ask for 10, and an
// empty list for none.
QSize PresetListView::sizeHint() const {
    const int rows = std::min(list_.size(), kMaxShownRows);
    return {QListView::sizeHint().width(), rows * look::kRowHeight};
}

// One row at least: in a short window the messages and the canvas come first.
QSize PresetListView::minimumSizeHint() const { return {0, std::min(list_.size(), 1) * look::kRowHeight}; }

// Syncs at once, not by timer, after the base class has moved the rows that are already open.
void PresetListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    syncRows();
}

void PresetListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Rows take the list's width: lay them out again, or a list that narrowed keeps rows
    // as wide as it was, their right-hand buttons cut off.
    if (event->size().width() != event->oldSize().width()) scheduleDelayedItemsLayout();
    // A height change alone can also uncover rows, so this runs whatever the width did.
    scheduleSync();
}

// Folds a burst of requests into one pass: a reset followed by two insertions before the event
// loop runs syncs once. The flag is cleared before syncRows(), so a request made during the pass
// schedules another.
void PresetListView::scheduleSync() {
    if (syncScheduled_) return;
    syncScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        syncScheduled_ = false;
        syncRows();
    });
}

// Works out the range from the scroll position in pixels, closes what lies outside it, then opens
// what is missing. If rows were 50 pixels high, a scroll of 120 in a 200-pixel viewport would give
// 120 / 50 - 1 = 1 to 320 / 50 + 1 = 7. An empty list gives last = -1, so nothing opens.
void PresetListView::syncRows() {
    const int count = list_.size();
    const int top = verticalScrollBar()->value();
    const int first = std::max(0, top / look::kRowHeight - 1);
    const int last = std::min(count - 1, (top + viewport()->height()) / look::kRowHeight + 1);

    std::erase_if(open_, [&](const QPersistentModelIndex& index) {
        // The row was removed from the model, and the view drops the widget of a removed row
        // itself.
        if (!index.isValid()) return true;
        if (index.row() >= first && index.row() <= last) return false;
        // The view would only delete the controls later; until then they would still be
        // found by assistive technology.
        QWidget* controls = indexWidget(index);
        setIndexWidget(index, nullptr);
        delete controls;
        return true;
    });
    QWidget* previous = nullptr;
    for (int r = first; r <= last; ++r) {
        const QModelIndex index = list_.index(r);
        auto* row = qobject_cast<PresetRow*>(indexWidget(index));
        // A row already open keeps its widget, and with it the focus and any open rename field.
        // The view takes ownership of a new one.
        if (!row) {
            row = new PresetRow(*this, index);
            setIndexWidget(index, row);
            open_.emplace_back(index);
        }
        // Tab walks the rows in their order, whatever order they opened in.
        if (previous) setTabOrder(previous, row->firstFocusable());
        previous = row->lastFocusable();
    }
}

// Open rows hold copies of their texts and states, so each must read them again. Painted rows ask
// while painting, so a repaint is enough for them.
void PresetListView::refreshRows() {
    for (const QPersistentModelIndex& index : open_)
        if (auto* row = qobject_cast<PresetRow*>(indexWidget(index))) row->refresh();
    viewport()->update();
}

}  // namespace orvane::ui::library

#include "PresetListView.moc"
