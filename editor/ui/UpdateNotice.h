#pragma once

#include "editor/ui/MessageBar.h"

class QPushButton;

namespace orvane::ui {

// What the update check found, as the notice shows it.
struct UpdateNoticeState {
    QString newerVersion;  // empty: none found
    QString message;       // empty: nothing to say
    bool dismissed = false;
};

// The notice under the canvas: a newer version with a download link, or a plain message.
class UpdateNotice : public MessageBar {
    Q_OBJECT

public:
    explicit UpdateNotice(QWidget* parent = nullptr);

    // sentence: the available form's text; linkText: its link button's text.
    void show(const UpdateNoticeState& state, const QString& sentence, const QString& linkText);

signals:
    void dismissRequested();
    void downloadRequested();

private:
    QPushButton* link_;
};

}  // namespace orvane::ui
