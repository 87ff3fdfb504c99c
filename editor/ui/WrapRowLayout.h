#pragma once

#include <QLayout>
#include <QList>

namespace orvane::ui {

// Items left to right on one row, the trailing ones kept together at the row's right end;
// an item that no longer fits starts a new row, so a narrow panel grows taller instead of
// wider. Each item is centred vertically in its row.
class WrapRowLayout : public QLayout {
public:
    explicit WrapRowLayout(QWidget* parent = nullptr);
    ~WrapRowLayout() override;

    void addItem(QLayoutItem* item) override;
    // Adds a widget to the trailing group; every item added after it belongs to it too.
    void addTrailingWidget(QWidget* widget);
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in rect (or only measures, when apply is false); returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    // The first item of the trailing group; none while it is the count.
    int trailingFrom_ = 0;
};

}  // namespace orvane::ui
