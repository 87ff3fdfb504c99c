#pragma once

// The library's summaries in display order, as a list model: small rows, no JSON tree, so
// views of many thousand presets only ever touch the rows they show.

#include "core/records/SummaryRow.h"

#include <QAbstractListModel>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvane::link {

class PresetList : public QAbstractListModel {
    Q_OBJECT

public:
    using Row = records::SummaryRow;
    enum Role { IdRole = Qt::UserRole + 1, CreatedAtRole };

    explicit PresetList(QObject* parent = nullptr);

    int size() const { return int(rows_.size()); }
    bool empty() const { return rows_.empty(); }
    const Row& at(int row) const { return rows_[std::size_t(row)]; }
    const std::vector<Row>& rows() const { return rows_; }
    // The first row with that id, or -1.
    int indexOf(const std::string& id) const;

    // The whole list, as a summary array or as rows; nothing happens when it is unchanged.
    void replaceAll(const nlohmann::ordered_json& summaries);
    void replaceAll(std::vector<Row> rows);
    // New, Capture and Import put their preset first.
    void prepend(Row row);
    // Update and Rename: the first row with the row's id takes it, in place; false when none.
    bool replace(Row row);
    // Delete: every row with that id goes.
    void remove(const std::string& id);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Row> rows_;
};

}  // namespace orvane::link
