/*
 * Builds the window's menu bar and settles who handles each item. Items made by addItem carry an
 * identifier and report it through onChoice, while the edit, view and About items act directly on
 * the focused widget or the window. Nothing is updated in place: a changed recent list shows only
 * after installMenuBar runs again.
 */
#include "shell/MenuBar.h"

#include "shell/Identity.h"
#include "shell/MenuIds.h"
#include "shell/RecentItemId.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringDecoder>
#include <filesystem>

namespace orvane::shell {

namespace {

// A string_view need not end in a null character, so its size is passed along.
QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QAction* addItem(QMenu* menu, const QString& text, std::string_view id, const QKeySequence& shortcut,
                 const MenuChoice& onChoice) {
    QAction* action = menu->addAction(text);
    action->setObjectName(qtext(id));
    action->setShortcut(shortcut);
    // The lambda keeps its own copy of the identifier, since the view may point at a string that
    // is gone when the item is chosen; addRecentMenu builds such a string in each round of its
    // loop.
    const std::string key(id);
    QObject::connect(action, &QAction::triggered, action, [onChoice, key] { onChoice(key); });
    return action;
}

// The file name when the path has one and it is UTF-8, else the whole path.
QString recentItemName(const std::string& path) {
    // "/shows/gala.json" gives "gala.json", but "/shows/" gives an empty name and "/shows/.."
    // gives "..", so these two show the whole path.
    const std::string name = std::filesystem::path(path).filename().string();
    if (!name.empty() && name != "." && name != "..") {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Making the QString is what runs the decoder, so hasError() has an answer only after this
        // line.
        const QString text = utf8(QByteArray::fromStdString(name));
        if (!utf8.hasError()) return text;
    }
    return QString::fromStdString(path);
}

// A menu reads "&" as the mark of a mnemonic; doubled, it shows as itself.
QString recentItemText(const std::string& path) {
    // For example, "Q&A.json" becomes "Q&&A.json".
    return recentItemName(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void addRecentMenu(QMenu* file, const std::vector<std::string>& recentFiles, const MenuChoice& onChoice) {
    QMenu* recent = file->addMenu(QObject::tr("Open Recent"));
    recent->setObjectName(QStringLiteral("file_open_recent"));
    if (recentFiles.empty()) {
        addItem(recent, QObject::tr("No Recent Files"), menu::noRecentFiles, {}, onChoice)->setEnabled(false);
        return;
    }
    for (std::size_t i = 0; i < recentFiles.size(); ++i) {
        // The identifier holds the position in the list, not the path: the third file gets the
        // prefix followed by 2. The menu must therefore be rebuilt whenever the list changes, or
        // an item would open another entry.
        const std::string id = std::string(kRecentItemPrefix) + std::to_string(i);
        QAction* item = addItem(recent, recentItemText(recentFiles[i]), id, {}, onChoice);
        // With ec, a path that cannot be examined counts as not a file instead of throwing. Such
        // an item stays listed but disabled, as judged when the menu was built.
        std::error_code ec;
        item->setEnabled(std::filesystem::is_regular_file(recentFiles[i], ec));
    }
}

// The standard edit commands act on whichever text control has the focus; a number field
// passes them to the text field inside it.
void actOnFocusedText(const char* slot) {
    QObject* target = QApplication::focusWidget();
    const auto has = [slot](QObject* o) {
        return o && o->metaObject()->indexOfMethod(QMetaObject::normalizedSignature((std::string(slot) + "()").c_str())) >= 0;
    };
    // A spin box has no copy() slot of its own, so the call goes to the line edit inside it.
    // Without focus, or with no line edit to fall back on, target ends up null and nothing is
    // called.
    if (target && !has(target)) target = target->findChild<QLineEdit*>();
    if (has(target)) QMetaObject::invokeMethod(target, slot);
}

void addEditMenu(QMenuBar* bar) {
    QMenu* edit = bar->addMenu(QObject::tr("&Edit"));
    struct Item {
        QString text;
        QKeySequence::StandardKey key;
        const char* slot;
    };
    const Item items[] = {
        {QObject::tr("&Undo"), QKeySequence::Undo, "undo"},
        {QObject::tr("&Redo"), QKeySequence::Redo, "redo"},
        {QObject::tr("Cu&t"), QKeySequence::Cut, "cut"},
        {QObject::tr("&Copy"), QKeySequence::Copy, "copy"},
        {QObject::tr("&Paste"), QKeySequence::Paste, "paste"},
        {QObject::tr("Select &All"), QKeySequence::SelectAll, "selectAll"},
    };
    for (const Item& item : items) {
        if (item.key == QKeySequence::Cut) edit->addSeparator();
        QAction* action = edit->addAction(item.text);
        action->setShortcut(item.key);
        // Copying the pointer is enough: it points at a string literal, which outlives the items
        // array.
        const char* slot = item.slot;
        QObject::connect(action, &QAction::triggered, action, [slot] { actOnFocusedText(slot); });
    }
}

void addViewMenu(QMenuBar* bar, QMainWindow& window) {
    QMenu* view = bar->addMenu(QObject::tr("&View"));
    QAction* fullScreen = view->addAction(QObject::tr("Toggle &Full Screen"));
    fullScreen->setShortcut(QKeySequence::FullScreen);
    QObject::connect(fullScreen, &QAction::triggered, &window, [&window] {
        if (window.isFullScreen()) window.showMaximized();
        else window.showFullScreen();
    });
    QAction* minimize = view->addAction(QObject::tr("Mi&nimize"));
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QObject::connect(minimize, &QAction::triggered, &window, &QWidget::showMinimized);
}

}  // namespace

void installMenuBar(QMainWindow& window, const std::vector<std::string>& recentFiles, const MenuChoice& onChoice) {
    auto* bar = new QMenuBar;

    QMenu* app = bar->addMenu(QString::fromUtf8(kProductName));
    QAction* about = app->addAction(QObject::tr("About %1").arg(QString::fromUtf8(kProductName)));
    // On macOS, Qt uses these roles to move items into the application menu; elsewhere they stay
    // where they are added.
    about->setMenuRole(QAction::AboutRole);
    QObject::connect(about, &QAction::triggered, &window, [&window] {
        QMessageBox::about(&window, QObject::tr("About %1").arg(QString::fromUtf8(kProductName)),
                           QStringLiteral("%1\n%2").arg(QString::fromUtf8(kProductName), QString::fromUtf8(kVersion)));
    });
    app->addSeparator();
    addItem(app, QObject::tr("Check for updates"), menu::checkForUpdates, {}, onChoice)
        ->setMenuRole(QAction::ApplicationSpecificRole);
    // Choosing Quit ends nothing here; like the other shell items it only calls onChoice.
    addItem(app, QObject::tr("Quit %1").arg(QString::fromUtf8(kProductName)), menu::quit,
            QKeySequence(Qt::CTRL | Qt::Key_Q), onChoice)
        ->setMenuRole(QAction::QuitRole);

    QMenu* file = bar->addMenu(QObject::tr("&File"));
    addItem(file, QObject::tr("Open Show..."), menu::openShow, QKeySequence(Qt::CTRL | Qt::Key_O), onChoice);
    addRecentMenu(file, recentFiles, onChoice);
    addItem(file, QObject::tr("Save Show"), menu::saveShow, QKeySequence(Qt::CTRL | Qt::Key_S), onChoice);

    addEditMenu(bar);
    addViewMenu(bar, window);

    // The old bar goes later, so an item of it may be what led here.
    window.setMenuBar(bar);
}

}  // namespace orvane::shell
