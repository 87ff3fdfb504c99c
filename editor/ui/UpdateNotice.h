#pragma once

#include <QFrame>

class QPushButton;

namespace orvane::ui {

class WrappingLabel;

// What the update check found, as the notice shows it.
struct UpdateNoticeState {
    QString newerVersion;  // empty: none found
    QString message;       // empty: nothing to say
    bool dismissed = false;
};

// The notice under the canvas: a newer version with a download link, or a plain message.
class UpdateNotice : public QFrame {
    Q_OBJECT

public:
    explicit UpdateNotice(QWidget* parent = nullptr);

    // sentence: the available form's text; linkText: its link button's text.
    void show(const UpdateNoticeState& state, const QString& sentence, const QString& linkText);

signals:
    void dismissRequested();
    void downloadRequested();

private:
    WrappingLabel* text_;
    QPushButton* link_;
};

}  // namespace orvane::ui
