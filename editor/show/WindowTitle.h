#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace orvane::presets {
class EditorModel;
}
namespace orvane::link {
class ConnectionController;
}

namespace orvane::show {

class ShowDocument;

// The title for the show file at `showPath`: its file name and the product, or the product
// alone when no show file is open. "[*]" is where the platform puts its unsaved mark.
QString windowTitleText(const QString& showPath);

// Keeps the window's title on the open show and its modified mark on the show's changes.
class WindowTitle : public QObject {
    Q_OBJECT

public:
    // Everything given must outlive the title.
    WindowTitle(QWidget& window, presets::EditorModel& model, link::ConnectionController& connection,
                ShowDocument& document, QObject* parent = nullptr);
    ~WindowTitle() override;

private:
    void showModifiedMark();

    QWidget& window_;
    presets::EditorModel& model_;
    link::ConnectionController& connection_;
    int subscription_;
};

}  // namespace orvane::show
