/*
 * Installs the menu bar on a real window and triggers its actions as a user would. A shell item
 * passes its id to onChoice, which calls bridge.menuChosen; the bridge turns it into an event, and
 * the fixture's listeners append that to events. The id of a recent item carries a position,
 * looked up in the RecentFilesState given to setRecentFiles. Recording a file closes the circle:
 * the list changes and the callback installs a new bar, so actions must be looked up again
 * afterwards.
 */
#include "shell/MenuBar.h"
#include "shell/NativeBridge.h"
#include "shell/RecentFiles.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace orvane::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using List = std::vector<std::string>;

// The window with its menu, the bridge as the menu handler, and every event it sends.
struct MenuFixture : ::testing::Test {
    // Must stay before dir, which is initialised from its path.
    QTemporaryDir temp;
    fs::path dir = temp.path().toStdString();
    CloseState closeState;
    NativeBridge bridge{closeState, [](int) {}};
    QMainWindow window;
    std::vector<std::pair<std::string, json>> events;
    MenuChoice onChoice = [this](std::string_view id) { bridge.menuChosen(id); };

    // Listens to all names in platform::event::all, so an empty events list rules out each of them
    // and not just the one a test has in mind.
    void SetUp() override {
        for (std::string_view event : platform::event::all)
            ASSERT_TRUE(bridge.listen(event, [this, event](const json& payload) {
                events.emplace_back(std::string(event), payload);
            }).ok());
    }

    // Searches by object name in the bar the window has now, so it also works after a rebuild.
    // Gives null if there is no such item.
    QAction* item(const char* id) { return window.menuBar()->findChild<QAction*>(id); }

    // The items of the "Open Recent" submenu, in menu order.
    QList<QAction*> recentItems() {
        // A missing submenu gives an empty list, so a test fails on its size check instead of on a
        // null pointer.
        auto* menu = window.menuBar()->findChild<QMenu*>("file_open_recent");
        return menu ? menu->actions() : QList<QAction*>{};
    }

    std::string touch(const std::string& name) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when its path is returned.
        std::ofstream(dir / name) << "{}";
        return (dir / name).string();
    }
};

TEST_F(MenuFixture, TheShellsItemsHaveTheirTextsShortcutsAndEvents) {
    installMenuBar(window, {}, onChoice);
    QStringList titles;
    // Titles may carry mnemonic marks, which are taken out before the comparison.
    for (QAction* menu : window.menuBar()->actions()) titles << menu->text().remove('&');
    EXPECT_EQ(titles, (QStringList{"Orvane", "File", "Edit", "View"}));

    struct Case {
        const char* id;
        const char* text;
        const char* shortcut;
        const char* event;
    };
    // An empty shortcut text means that the item has none.
    const Case cases[] = {
        {"app_check_for_updates", "Check for updates", "", "native-menu-check-for-updates"},
        {"app_quit", "Quit Orvane", "Ctrl+Q", "native-quit-requested"},
        {"file_open_show", "Open Show...", "Ctrl+O", "native-menu-open-show"},
        {"file_save_show", "Save Show", "Ctrl+S", "native-menu-save-show"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* action = item(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), c.text);
        EXPECT_EQ(action->shortcut().toString(), c.shortcut);
        EXPECT_TRUE(action->isEnabled());
        // Cleared for each row, so that events[0] belongs to this trigger.
        events.clear();
        action->trigger();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, c.event);
        EXPECT_TRUE(events[0].second.is_null());
    }
    // The quit item only asks; the window and the application go on.
    EXPECT_EQ(item("app_quit")->menuRole(), QAction::QuitRole);

    // The platform's standard items: About first in the application menu, then a separator.
    const QList<QAction*> app = window.menuBar()->actions()[0]->menu()->actions();
    ASSERT_EQ(app.size(), 4);
    EXPECT_EQ(app[0]->text(), "About Orvane");
    // On macOS, Qt uses the role to move the item into the application menu.
    EXPECT_EQ(app[0]->menuRole(), QAction::AboutRole);
    EXPECT_TRUE(app[1]->isSeparator());
    // File: Open Show..., Open Recent, Save Show.
    const QList<QAction*> file = window.menuBar()->actions()[1]->menu()->actions();
    ASSERT_EQ(file.size(), 3);
    EXPECT_EQ(file[1]->text(), "Open Recent");
    EXPECT_NE(file[1]->menu(), nullptr);
}

TEST_F(MenuFixture, EditItemsActOnTheFocusedText) {
    installMenuBar(window, {}, onChoice);
    auto* field = new QLineEdit("Camera one");
    // The window takes ownership of the field, so it is not deleted here.
    window.setCentralWidget(field);
    window.show();
    // A widget only gets the application's focus in the active window. Without this, setFocus
    // would leave focusWidget() empty.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    // The Edit items act on the focus widget, so the steps below would prove nothing without it.
    ASSERT_EQ(QApplication::focusWidget(), field);

    QStringList texts;
    QList<QKeySequence> keys;
    QAction* selectAll = nullptr;
    QAction* cut = nullptr;
    QAction* undo = nullptr;
    for (QAction* a : window.menuBar()->actions()[2]->menu()->actions()) {
        // Separators are written as "-", so one comparison covers the order and the grouping.
        texts << (a->isSeparator() ? QString("-") : a->text().remove('&'));
        // The three actions are found by the platform's standard keys, which checks their
        // shortcuts along the way.
        if (a->shortcut() == QKeySequence(QKeySequence::SelectAll)) selectAll = a;
        if (a->shortcut() == QKeySequence(QKeySequence::Cut)) cut = a;
        if (a->shortcut() == QKeySequence(QKeySequence::Undo)) undo = a;
    }
    EXPECT_EQ(texts, (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    ASSERT_TRUE(selectAll && cut && undo);
    selectAll->trigger();
    // Needs the selection made just before: cut removes only selected text.
    cut->trigger();
    EXPECT_EQ(field->text(), "");
    undo->trigger();
    // The cut is one undo step, so a single undo brings back the whole text.
    EXPECT_EQ(field->text(), "Camera one");
    // Edit items work on the widget directly and send nothing through the bridge.
    EXPECT_TRUE(events.empty());
}

TEST_F(MenuFixture, AnEmptyListShowsOneDisabledItem) {
    installMenuBar(window, {}, onChoice);
    const auto items = recentItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), "No Recent Files");
    // The id has the same prefix as the real entries, but "empty" is not a number and so gives no
    // position.
    EXPECT_EQ(items[0]->objectName(), "file_open_recent_empty");
    EXPECT_FALSE(items[0]->isEnabled());
    items[0]->trigger();  // disabled: nothing
    // Goes past the disabled action to show that the bridge itself ignores this id.
    bridge.menuChosen("file_open_recent_empty");
    EXPECT_TRUE(events.empty());
}

TEST_F(MenuFixture, RecentItemsShowTheFileNameAndAreEnabledForExistingFiles) {
    const std::string show = touch("Opening Night.orvane");
    fs::create_directories(dir / "folder.orvane");
    fs::create_symlink(show, dir / "link.orvane");
    const List files = {show, (dir / "gone.orvane").string(), (dir / "folder.orvane").string(),
                        (dir / "link.orvane").string(), "/", "plain.orvane", "/a/b/"};
    installMenuBar(window, files, onChoice);
    struct Want {
        const char* text;
        bool enabled;
    };
    // In the order of files. A link to a regular file is enabled, a folder is not. "/" and "/a/b/"
    // end in a slash and so have no last name to show; the whole path stands in for it.
    // "plain.orvane" is a relative path for which no file was made.
    const Want want[] = {{"Opening Night.orvane", true}, {"gone.orvane", false}, {"folder.orvane", false},
                         {"link.orvane", true},          {"/", false},           {"plain.orvane", false},
                         {"/a/b/", false}};
    const auto items = recentItems();
    // Equal sizes keep want[i] in range in the loop.
    ASSERT_EQ(items.size(), qsizetype(std::size(want)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // The number is the position in the list, counted from 0. The bridge reads it back from
        // the id to find the path.
        EXPECT_EQ(items[i]->objectName(), QString("file_open_recent_%1").arg(i));
        EXPECT_EQ(items[i]->iconText(), want[i].text);
        EXPECT_EQ(items[i]->isEnabled(), want[i].enabled);
        EXPECT_TRUE(items[i]->shortcut().isEmpty());
    }
}

// What the menu shows: Qt strips mnemonic marks ("&&" shows as "&") for the item's label.
TEST_F(MenuFixture, RecentItemsShowAmpersandsAsTheyAre) {
    // The second path does not exist, which only disables its item; the label is what counts here.
    const List files = {touch("Q&A.orvane"), "/no name/&&&", touch("plain.orvane")};
    installMenuBar(window, files, onChoice);
    const auto items = recentItems();
    ASSERT_EQ(items.size(), 3);
    // The item's text has to hold "Q&&A": a single mark would be taken as a mnemonic and vanish
    // from the label. In the same way "&&&" needs six marks.
    EXPECT_EQ(items[0]->iconText(), "Q&A.orvane");
    EXPECT_EQ(items[1]->iconText(), "&&&");
    EXPECT_EQ(items[2]->iconText(), "plain.orvane");
}

TEST_F(MenuFixture, ChoosingARecentItemSendsItsFullPath) {
    const std::string a = touch("a.orvane");
    const std::string b = touch("b.orvane");
    RecentFilesState recent(dir / kRecentFilesName, {a, b});
    // The callback serves later records. The first bar is installed by the next statement.
    bridge.setRecentFiles(&recent, [this](const List& files) { installMenuBar(window, files, onChoice); });
    installMenuBar(window, recent.files(), onChoice);

    // Position 1 is the second entry, b.
    recentItems()[1]->trigger();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "native-menu-open-recent");
    EXPECT_EQ(events[0].second, b);

    // Identifiers that name no entry do nothing.
    events.clear();
    // With two entries, position 2 is one past the end. "x" and the empty rest are not numbers,
    // and the last two ids lack the prefix.
    for (const char* id : {"file_open_recent_2", "file_open_recent_x", "file_open_recent_", "about", ""})
        bridge.menuChosen(id);
    EXPECT_TRUE(events.empty());
    // Both prefixes are dropped and one plus sign is allowed, which leaves position 0 and so the
    // path a.
    bridge.menuChosen("file_open_recent_file_open_recent_+0");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, a);
}

TEST_F(MenuFixture, AFileDeletedDuringTheRunStaysEnabledUntilTheNextRebuild) {
    const std::string a = touch("a.orvane");
    const std::string b = touch("b.orvane");
    RecentFilesState recent(dir / kRecentFilesName, {a, b});
    bridge.setRecentFiles(&recent, [this](const List& files) { installMenuBar(window, files, onChoice); });
    installMenuBar(window, recent.files(), onChoice);
    fs::remove(b);
    // Whether the file exists is checked while the bar is built, so the old item knows nothing of
    // the removal.
    EXPECT_TRUE(recentItems()[1]->isEnabled());
    recentItems()[1]->trigger();
    ASSERT_EQ(events.size(), 1u);
    // The bridge sends the path without looking at the disk, so a listener can get a file that is
    // gone.
    EXPECT_EQ(events[0].second, b);

    // a is already in front, so the order stays the same, but recording still rebuilds the menu
    // and b is checked anew.
    ASSERT_TRUE(bridge.invoke("record_recent_file", {{"path", a}}).ok());
    const auto items = recentItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());
}

TEST_F(MenuFixture, AHandWrittenListOfTwelveShowsTwelveUntilTheNextRecord) {
    List twelve;
    // The files are real because a disabled item would not react to the trigger below.
    for (int i = 0; i < 12; ++i) twelve.push_back(touch(std::to_string(i) + ".orvane"));
    std::ofstream(dir / kRecentFilesName) << recentFilesText(twelve);
    // Loading does not shorten the list; only recording cuts it to ten.
    RecentFilesState recent(dir / kRecentFilesName, loadRecentFiles(dir / kRecentFilesName));
    bridge.setRecentFiles(&recent, [this](const List& files) { installMenuBar(window, files, onChoice); });
    installMenuBar(window, recent.files(), onChoice);
    ASSERT_EQ(recentItems().size(), 12);
    EXPECT_EQ(recentItems()[11]->objectName(), "file_open_recent_11");
    recentItems()[11]->trigger();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, twelve[11]);

    // Entry 5 moves to the front, giving 5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11. The cut to ten then
    // drops 10 and 11, so 9 is last.
    ASSERT_TRUE(bridge.invoke("record_recent_file", {{"path", twelve[5]}}).ok());
    const auto items = recentItems();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[0]->text(), "5.orvane");
    EXPECT_EQ(items[9]->text(), "9.orvane");
}

TEST_F(MenuFixture, RecordingFromInsideAMenuChoiceReplacesTheBarSafely) {
    const std::string a = touch("a.orvane");
    RecentFilesState recent(dir / kRecentFilesName, {a});
    bridge.setRecentFiles(&recent, [this](const List& files) { installMenuBar(window, files, onChoice); });
    installMenuBar(window, recent.files(), onChoice);
    // The editor may record while the chosen item's signal is still running.
    ASSERT_TRUE(bridge.listen(platform::event::menuOpenRecent, [this](const json& path) {
        // Runs inside trigger(): the action calls onChoice, the bridge broadcasts, and this call
        // installs a new bar before the old action has returned.
        EXPECT_TRUE(bridge.invoke("record_recent_file", {{"path", path}}).ok());
    }).ok());
    QMenuBar* before = window.menuBar();
    recentItems()[0]->trigger();
    // The old bar still exists here, so the new one cannot have been given the same address.
    EXPECT_NE(window.menuBar(), before);
    // QMainWindow puts off deleting the bar it replaces, because the action still sending its
    // signal belongs to it. No event loop runs in the test, so the deletion is carried out here,
    // after trigger() has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(recentItems().size(), 1);
}

}  // namespace
}  // namespace orvane::shell
