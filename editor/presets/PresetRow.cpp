/*
 * Gives one library row its working controls: a thumbnail and a name area that load the preset, a
 * rename button with an inline editor, and a delete button. The row decides nothing itself: clicks
 * and keys go to LibraryActions with the row's id, and the resulting state comes back when the
 * owning list calls refresh(). That method reads the summary and flags through RowSource and
 * brings the texts, the armed delete button and the rename editor into line with them. An event
 * filter on the controls handles the rename keys and keeps a focused row in view.
 */
#include "editor/presets/PresetRow.h"

#include "editor/link/PresetList.h"
#include "editor/presets/IconButton.h"
#include "editor/presets/LibraryActions.h"
#include "editor/presets/NameArea.h"
#include "editor/presets/RowLook.h"
#include "editor/presets/RowSource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

namespace orvane::ui::library {

// The picture of the row's boxes; pressing it loads the preset.
class ThumbnailButton : public QAbstractButton {
public:
    ThumbnailButton(RowSource& list, QWidget* parent) : QAbstractButton(parent), list_(list) {
        setFixedSize(look::kThumbnailWidth, look::kThumbnailHeight);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    // Keeps a copy of the summary, so painting does not depend on the model's row still being
    // there.
    void setRow(const records::SummaryRow& row) {
        row_ = row;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Asks the list at each paint; its cache makes repeated paints cheap while the boxes stay
        // the same.
        painter.drawPixmap(0, 0, list_.thumbnail(row_));
        if (hasFocus() && keyboardFocus_) {
            painter.setPen(QPen(look::kAmber, 1));
            // drawRect with a 1-pixel pen covers one pixel more than the given size: on a button
            // 60 wide, a width of 59 puts the right edge in column 59, its last.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        // The outline shows where the keyboard is, not where the pointer pressed.
        keyboardFocus_ = isKeyboardFocus(event->reason());
        QAbstractButton::focusInEvent(event);
    }

private:
    bool keyboardFocus_ = false;
    RowSource& list_;
    records::SummaryRow row_;
};

// Builds and connects the controls empty, then fills them through refresh(). The handlers read id_
// when clicked instead of capturing it, so they act on the preset the row shows at that moment.
PresetRow::PresetRow(RowSource& list, const QModelIndex& index, QWidget* parent)
    : QWidget(parent), list_(list), index_(index) {
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(look::kSideMargin, look::kVerticalMargin, look::kSideMargin, look::kVerticalMargin + 1);
    layout->setSpacing(look::kColumnGap);
    thumbnail_ = new ThumbnailButton(list_, this);
    nameArea_ = new NameArea([this] { load(); }, this);
    delete_ = new IconButton(LibrarySymbol::Cross, IconButton::Look::Framed, this);
    layout->addWidget(thumbnail_, 0, Qt::AlignTop);
    layout->addWidget(nameArea_, 1);
    layout->addWidget(delete_, 0, Qt::AlignVCenter);

    connect(thumbnail_, &QAbstractButton::clicked, this, [this] { load(); });
    connect(nameArea_->renameButton(), &QAbstractButton::clicked, this, [this] { list_.actions().startRename(id_); });
    connect(delete_, &QAbstractButton::clicked, this, [this] { list_.actions().deleteWithConfirmation(id_); });
    // Focus events go to the focused control and not on to its parent, so the row has to watch
    // each one to learn that the focus entered it.
    for (QWidget* w : {static_cast<QWidget*>(thumbnail_), static_cast<QWidget*>(nameArea_),
                       static_cast<QWidget*>(nameArea_->renameButton()), static_cast<QWidget*>(delete_)})
        w->installEventFilter(this);
    refresh();
}

QWidget* PresetRow::firstFocusable() const { return thumbnail_; }
QWidget* PresetRow::lastFocusable() const { return delete_; }

void PresetRow::load() {
    // id_ stays empty until refresh() has read a valid index.
    if (!id_.empty()) list_.actions().load(QString::fromStdString(id_));
}

// Safe to repeat: brings every control into line with the current summary and flags. Once the
// preset has left the model the persistent index is invalid, and the row keeps what it last
// showed.
void PresetRow::refresh() {
    if (!index_.isValid()) return;
    const records::SummaryRow& row = list_.presetList().at(index_.row());
    id_ = row.id;
    name_ = QString::fromStdString(row.name);
    const RowFlags flags = list_.flagsOf(row.id);

    thumbnail_->setRow(row);
    thumbnail_->setAccessibleName(QStringLiteral("Load ") + name_);
    thumbnail_->setAccessibleDescription(name_ + QStringLiteral(" layout"));
    thumbnail_->setToolTip(name_ + QStringLiteral(" layout"));
    nameArea_->setAccessibleName(QStringLiteral("Load ") + name_);
    nameArea_->setTexts(name_, list_.createdText(row));
    nameArea_->renameButton()->setAccessibleName(QStringLiteral("Rename ") + name_);
    // The wording follows the armed state: for a preset named Duo, "Delete Duo" becomes "Confirm
    // delete Duo", for the tool tip and assistive technology alike.
    const QString deleteText = (flags.armed ? QStringLiteral("Confirm delete ") : QStringLiteral("Delete ")) + name_;
    delete_->setAccessibleName(deleteText);
    delete_->setToolTip(deleteText);
    delete_->setArmed(flags.armed);
    // Comes after name_ is set, because the save button's accessible name is built from it.
    showRenameEditor(flags.renaming);
    update();
}

// Opens or closes the editor to match the flag and does nothing drastic when it already matches: a
// refresh during a rename leaves the field, its text and its cursor alone.
void PresetRow::showRenameEditor(bool renaming) {
    if (!renaming) {
        if (renameEditor_) {
            // Has to be read before the delete, which takes the focus away with the field. Only a
            // focus that was inside the editor is passed to the name area, so closing never pulls
            // it from elsewhere.
            const bool hadFocus = renameEditor_->isAncestorOf(QApplication::focusWidget());
            delete renameEditor_;
            renameEditor_ = nullptr;
            nameArea_->setEditor(nullptr);
            renameField_ = nullptr;
            save_ = nullptr;
            if (hadFocus) nameArea_->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (!renameEditor_) {
        renameEditor_ = new QWidget(nameArea_);
        auto* line = new QHBoxLayout(renameEditor_);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        renameField_ = new QLineEdit(renameEditor_);
        renameField_->setAccessibleName(QStringLiteral("Rename preset"));
        renameField_->setMaxLength(LibraryActions::kMaxNameLength);
        renameField_->setProperty("orvaneRole", "renameField");
        // The draft is read from the actions, which are told of each edit below, because this row
        // and its field are deleted when the row scrolls out of range.
        renameField_->setText(list_.actions().renameText());
        renameField_->installEventFilter(this);
        save_ = new IconButton(LibrarySymbol::Check, IconButton::Look::Amber, renameEditor_);
        save_->setToolTip(QStringLiteral("Save name"));
        auto* cancel = new IconButton(LibrarySymbol::Cross, IconButton::Look::Amber, renameEditor_);
        cancel->setToolTip(QStringLiteral("Cancel rename"));
        cancel->setAccessibleName(QStringLiteral("Cancel rename"));
        line->addWidget(renameField_, 1);
        line->addWidget(save_);
        line->addWidget(cancel);
        // textEdited reports the user's typing only, so the setText() above would not come back as
        // an edit. A name of blanks alone trims to nothing and disables Save.
        connect(renameField_, &QLineEdit::textEdited, this, [this](const QString& text) {
            list_.actions().setRenameText(text);
            save_->setEnabled(!text.trimmed().isEmpty());
        });
        connect(save_, &QAbstractButton::clicked, this, [this] { list_.actions().commitRename(); });
        connect(cancel, &QAbstractButton::clicked, this, [this] { list_.actions().cancelRename(); });
        nameArea_->setEditor(renameEditor_);
        renameEditor_->show();
        // The field is already watched by the event filter, so taking the focus also scrolls the
        // row into view.
        renameField_->setFocus(Qt::OtherFocusReason);
    }
    save_->setAccessibleName(QStringLiteral("Save ") + name_ + QStringLiteral(" name"));
    save_->setEnabled(!renameField_->text().trimmed().isEmpty());
}

// Return and the keypad's Enter commit and Escape cancels; returning true ends the key there, so
// neither the field nor a parent handles it again. Everything else goes on as usual.
bool PresetRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == renameField_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            list_.actions().commitRename();
            return true;
        }
        if (key == Qt::Key_Escape) {
            list_.actions().cancelRename();
            return true;
        }
    }
    // A control of a row reached from the keyboard brings its row fully into view.
    if (event->type() == QEvent::FocusIn && index_.isValid()) list_.showRow(index_);
    return QWidget::eventFilter(watched, event);
}

void PresetRow::contextMenuEvent(QContextMenuEvent* event) {
    if (id_.empty()) return;
    // popup() returns at once, so the menu lives on the heap and deletes itself when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(name_ + QStringLiteral(" actions"));
    // Menus do not show their actions' tool tips unless told to.
    menu->setToolTipsVisible(true);
    QAction* copy = menu->addAction(QStringLiteral("Copy recall command"));
    const QString tip = QStringLiteral("Copy a curl command that recalls ") + name_ + QStringLiteral(" live");
    copy->setToolTip(tip);
    copy->setStatusTip(tip);
    // Captures the id by value, so the command is for the preset the menu was opened on even if
    // the row is refreshed meanwhile.
    connect(copy, &QAction::triggered, this, [this, id = id_] { list_.actions().copyRecallCommand(id); });
    menu->popup(event->globalPos());
    event->accept();
}

void PresetRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Asked at paint time, so update() alone is enough to show a new current or verified state.
    const RowFlags flags = list_.flagsOf(id_);
    paintRowBackground(painter, rect(), hovered_, flags.current, flags.verified);
}

// Moving on to one of the row's own controls sends the row no leave event, so its background stays
// highlighted across all of them.
void PresetRow::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void PresetRow::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

}  // namespace orvane::ui::library
