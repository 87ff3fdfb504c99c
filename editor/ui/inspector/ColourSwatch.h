#pragma once

#include <QColor>
#include <QWidget>

namespace orvane::ui::inspector {

// A small patch of one colour with a thin frame; its tooltip and accessible description
// say the colour in words.
class ColourSwatch : public QWidget {
public:
    explicit ColourSwatch(QWidget* parent);

    void setColour(const QColor& colour, const QString& description);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

}  // namespace orvane::ui::inspector
