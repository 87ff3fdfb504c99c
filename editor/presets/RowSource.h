#pragma once

// What the controls of one library row read from the list that shows them: the row
// knows this much of its list and nothing more.

#include "core/records/SummaryRow.h"

#include <QPixmap>
#include <QString>
#include <string>

class QModelIndex;

namespace orvane::link {
class PresetList;
}

namespace orvane::ui::library {

class LibraryActions;

struct RowFlags {
    bool current = false;
    bool verified = false;
    bool armed = false;
    bool renaming = false;
};

class RowSource {
public:
    virtual link::PresetList& presetList() const = 0;
    virtual LibraryActions& actions() const = 0;
    virtual RowFlags flagsOf(const std::string& id) const = 0;
    virtual QString createdText(const records::SummaryRow& row) const = 0;
    // The row's picture, drawn on first use and kept until its boxes change.
    virtual QPixmap thumbnail(const records::SummaryRow& row) = 0;
    // Brings the row at index fully into view.
    virtual void showRow(const QModelIndex& index) = 0;

protected:
    ~RowSource() = default;
};

}  // namespace orvane::ui::library
