/*
 * Sets the title from the show path at construction and again when the path changes. The modified
 * mark is kept apart from the text: model and connection signals recompute it through
 * showModified, and Qt draws it where the title has "[*]".
 */
#include "editor/show/WindowTitle.h"

#include "core/editor/EditorModel.h"
#include "editor/link/ConnectionController.h"
#include "editor/show/ShowDocument.h"
#include "editor/show/ShowModified.h"

#include <QFileInfo>
#include <QWidget>

namespace orvane::show {

QString windowTitleText(const QString& showPath) {
    const QString product = QStringLiteral("Orvane");
    if (showPath.isEmpty()) return product + QStringLiteral("[*]");
    // A "[*]" in the file name itself would be taken for the mark: doubled, it shows as is.
    const QString name = QFileInfo(showPath).fileName().replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    // For example, "/shows/first.orvane" gives "first.orvane[*] — Orvane".
    return name + QStringLiteral("[*] \u2014 ") + product;
}

WindowTitle::WindowTitle(QWidget& window, presets::EditorModel& model, link::ConnectionController& connection,
                         ShowDocument& document, QObject* parent)
    : QObject(parent), window_(window), model_(model), connection_(connection) {
    window_.setWindowTitle(windowTitleText(document.showPath()));
    connect(&document, &ShowDocument::showPathChanged, this,
            [this](const QString& path) { window_.setWindowTitle(windowTitleText(path)); });
    // A change without the BindingChanged bit leaves the mark as it was.
    subscription_ = model_.subscribe([this](unsigned changes) {
        if (changes & presets::BindingChanged) showModifiedMark();
    });
    connect(&connection_, &link::ConnectionController::settingsModifiedChanged, this, [this] { showModifiedMark(); });
    // Picks up changes made before this object existed.
    showModifiedMark();
}

// The model's callback captures this, so it must be removed here; Qt drops the signal connections
// itself.
WindowTitle::~WindowTitle() { model_.unsubscribe(subscription_); }

void WindowTitle::showModifiedMark() { window_.setWindowModified(showModified(model_, connection_)); }

}  // namespace orvane::show
