#pragma once

#include <QWidget>

namespace orvane::ui {

// Holds one widget at the full width and a 16:9 height, stretched to fill it exactly.
class AspectStage : public QWidget {
    Q_OBJECT

public:
    explicit AspectStage(QWidget* parent = nullptr);
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {640, 360}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_ = nullptr;
};

}  // namespace orvane::ui
