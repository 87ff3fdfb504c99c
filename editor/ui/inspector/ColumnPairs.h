#pragma once

// Rows of two cells in two equal columns, or all cells in one column when the width cannot
// give every cell its natural width: the narrow inspector stacks its pairs rather than
// squeezing labels and fields.

#include <QWidget>

#include <vector>

class QGridLayout;

namespace orvane::ui::inspector {

class ColumnPairs : public QWidget {
public:
    // columnGap between the two columns; rowGap between rows and between stacked cells.
    ColumnPairs(int columnGap, int rowGap, QWidget* parent);

    // The cells become children of this widget; the left one keeps `leftAlignment` in its
    // cell.
    void addPair(QWidget* left, QWidget* right, Qt::Alignment leftAlignment = {});
    bool sideBySide() const { return sideBySide_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool sideBySide);

    QGridLayout* grid_;
    int columnGap_;
    struct Pair {
        QWidget* left;
        QWidget* right;
        Qt::Alignment leftAlignment;
    };
    std::vector<Pair> pairs_;
    bool sideBySide_ = true;
};

}  // namespace orvane::ui::inspector
