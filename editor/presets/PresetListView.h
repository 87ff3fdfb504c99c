#pragma once

// The library list: one painted row per summary at a fixed height, so thousands of rows
// cost nothing until shown. The rows on screen also get their real controls (a PresetRow
// each), opened as they scroll in and closed as they scroll out; pictures are drawn the
// first time a row shows and kept.

#include "core/records/SummaryRow.h"

#include <QCache>
#include <QListView>
#include <QPersistentModelIndex>
#include <string>
#include <vector>

namespace orvane::presets {
class EditorModel;
}

namespace orvane::link {
class ConnectionController;
class PresetList;
}  // namespace orvane::link

namespace orvane::ui::library {

class LibraryActions;
class PresetRow;

class PresetListView : public QListView {
    Q_OBJECT

public:
    // Rows shown before the list scrolls.
    static constexpr int kMaxShownRows = 10;

    struct RowFlags {
        bool current = false;
        bool verified = false;
        bool armed = false;
        bool renaming = false;
    };

    PresetListView(link::PresetList& list, LibraryActions& actions, orvane::presets::EditorModel& model,
                   const link::ConnectionController& connection, QWidget* parent = nullptr);
    ~PresetListView() override;

    link::PresetList& presetList() const { return list_; }
    LibraryActions& actions() const { return actions_; }
    RowFlags flagsOf(const std::string& id) const;
    QString createdText(const records::SummaryRow& row) const;
    // The row's picture, drawn on first use and kept until its boxes change.
    QPixmap thumbnail(const records::SummaryRow& row);
    // The rows that hold their controls now, in row order.
    std::vector<PresetRow*> openRows() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct CachedPicture {
        records::SummaryRow boxes;  // only the boxes are compared
        QPixmap pixmap;
    };

    void scheduleSync();
    // Opens controls for the rows on screen (and one either side, so Tab reaches the next
    // row) and closes the others.
    void syncRows();
    void refreshRows();

    link::PresetList& list_;
    LibraryActions& actions_;
    orvane::presets::EditorModel& model_;
    const link::ConnectionController& connection_;
    int modelToken_ = 0;
    bool syncScheduled_ = false;
    std::vector<QPersistentModelIndex> open_;
    QCache<QString, CachedPicture> pictures_{256};
};

}  // namespace orvane::ui::library
