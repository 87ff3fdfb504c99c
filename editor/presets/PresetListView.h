#pragma once

// The library list: one painted row per summary at a fixed height, so thousands of rows
// cost nothing until shown. The rows on screen also get their real controls (a PresetRow
// each), opened as they scroll in and closed as they scroll out; pictures are drawn the
// first time a row shows and kept.

#include "core/records/SummaryRow.h"
#include "editor/presets/RowSource.h"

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

class PresetListView : public QListView, public RowSource {
    Q_OBJECT

public:
    // Rows shown before the list scrolls.
    static constexpr int kMaxShownRows = 10;

    PresetListView(link::PresetList& list, LibraryActions& actions, orvane::presets::EditorModel& model,
                   const link::ConnectionController& connection, QWidget* parent = nullptr);
    ~PresetListView() override;

    link::PresetList& presetList() const override { return list_; }
    LibraryActions& actions() const override { return actions_; }
    RowFlags flagsOf(const std::string& id) const override;
    QString createdText(const records::SummaryRow& row) const override;
    QPixmap thumbnail(const records::SummaryRow& row) override;
    void showRow(const QModelIndex& index) override { scrollTo(index); }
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
