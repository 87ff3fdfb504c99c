#pragma once

#include <QWidget>

namespace orvane::ui {

// Holds one widget at 16:9, stretched to fill it: the full width, unless a height limit
// leaves less, in which case the picture keeps 16:9 and sits centred.
class AspectStage : public QWidget {
    Q_OBJECT

public:
    explicit AspectStage(QWidget* parent = nullptr);
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // The most height the stage may take; unlimited by default.
    void setHeightLimit(int height);
    int heightLimit() const { return heightLimit_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {640, 360}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();

    QWidget* content_ = nullptr;
    int heightLimit_ = QWIDGETSIZE_MAX;
};

}  // namespace orvane::ui
