/*
 * Holds the rows in a vector and announces each change to attached views in the form that fits it:
 * a reset for a new list, row insertion or removal for single presets, and dataChanged for an edit
 * in place. Rows are found by scanning for their id, so there is no separate index to keep in
 * step.
 */
#include "editor/link/PresetList.h"

#include <algorithm>

namespace orvane::link {

PresetList::PresetList(QObject* parent) : QAbstractListModel(parent) {}

int PresetList::indexOf(const std::string& id) const {
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == id; });
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

void PresetList::replaceAll(const nlohmann::ordered_json& summaries) {
    replaceAll(records::readSummaryRows(summaries));
}

void PresetList::replaceAll(std::vector<Row> rows) {
    // A reset makes views drop their selection and current item, so an equal list returns before
    // one starts.
    if (rows == rows_) return;
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void PresetList::prepend(Row row) {
    // The announcement must precede the change to rows_; first and last are inclusive, so 0, 0
    // means one row.
    beginInsertRows({}, 0, 0);
    rows_.insert(rows_.begin(), std::move(row));
    endInsertRows();
}

bool PresetList::replace(Row row) {
    // The id is looked up before the row is moved from.
    const int at = indexOf(row.id);
    if (at < 0) return false;
    rows_[std::size_t(at)] = std::move(row);
    const QModelIndex changed = index(at);
    emit dataChanged(changed, changed);
    return true;
}

void PresetList::remove(const std::string& id) {
    // Going backwards keeps the positions still to be visited valid after an erase: with ids a, b,
    // b, removing b erases row 2, then row 1.
    for (int at = size() - 1; at >= 0; --at) {
        if (rows_[std::size_t(at)].id != id) continue;
        beginRemoveRows({}, at, at);
        rows_.erase(rows_.begin() + at);
        endRemoveRows();
    }
}

// A flat list: only the invalid root index has children.
int PresetList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

QVariant PresetList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size()) return {};
    const Row& row = at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(row.name);
        case IdRole:
            return QString::fromStdString(row.id);
        case CreatedAtRole:
            return QString::fromStdString(row.createdAt);
        default:
            return {};
    }
}

}  // namespace orvane::link
