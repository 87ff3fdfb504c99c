#pragma once

#include <QWidget>

namespace orvane::ui {

// Text that wraps at word boundaries and, when a word is too long, anywhere inside it.
class WrappingLabel : public QWidget {
    Q_OBJECT

public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace orvane::ui
