#pragma once

// The real controls of one library row while it is on screen: the picture button, the
// name area with its rename button or rename field, and the delete button. The list
// places one over each visible row and closes it when the row scrolls away.

#include <QPersistentModelIndex>
#include <QWidget>
#include <string>

class QLineEdit;

namespace orvane::ui::library {

class IconButton;
class NameArea;
class RowSource;
class ThumbnailButton;

class PresetRow : public QWidget {
    Q_OBJECT

public:
    PresetRow(RowSource& list, const QModelIndex& index, QWidget* parent = nullptr);

    // Reads the row's summary and flags again.
    void refresh();
    const std::string& presetId() const { return id_; }
    QWidget* firstFocusable() const;
    QWidget* lastFocusable() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The row's menu: Copy recall command.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void showRenameEditor(bool renaming);

    RowSource& list_;
    QPersistentModelIndex index_;
    std::string id_;
    QString name_;
    bool hovered_ = false;
    ThumbnailButton* thumbnail_;
    NameArea* nameArea_;
    IconButton* delete_;
    QWidget* renameEditor_ = nullptr;
    QLineEdit* renameField_ = nullptr;
    IconButton* save_ = nullptr;
};

}  // namespace orvane::ui::library
