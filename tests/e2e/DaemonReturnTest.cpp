// The whole editor with the shell's daemon launcher and the real daemon, which the test
// kills: the connection bar says the daemon is not running and offers to start it, the
// button brings it back, the presets made meanwhile join its library, and a daemon that
// cannot start says why in the error panel.

#include "editor/link/DaemonLink.h"
#include "editor/ui/ConnectionBar.h"
#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "editor/ui/MessageArea.h"
#include "editor/ui/WrappingLabel.h"
#include "shell/DaemonLauncher.h"

#include "tests/e2e/Processes.h"
#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/ui/EditorWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>

namespace orvane {
namespace {

using link::testing::waitUntil;

// The limit in milliseconds for each single wait, not for a whole test.
constexpr int kBoundMs = 30000;
const QString kDaemon = QStringLiteral(ORVANE_DAEMON_PROGRAM);

// Listening on port 0 makes the system choose an unused port. The probe closes when it goes out of
// scope, which leaves the port for the daemon to bind.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The daemons started from the test's binary on the test's port.
QList<qint64> daemonsOn(quint16 port) {
    // The search text is the program's path followed by its port argument, so the launchers here
    // must pass "--port" in just this form for their daemons to be found, both by the tests and by
    // TearDown.
    return testing::processesRunning(kDaemon + QStringLiteral(" --port ") + QString::number(port));
}

// Members are initialised in the order they are declared: data and port must stay above launcher
// and shown, which are built from them. Destruction runs the other way, so the editor's window
// goes before the launcher it was given and the data folder goes last.
struct DaemonReturn : ::testing::Test {
    QTemporaryDir data;
    quint16 port = freePort();
    shell::DaemonLauncher launcher{QFileInfo(kDaemon).absolutePath(), data.path(),
                                   {QStringLiteral("--port"), QString::number(port)}};
    testing::EditorWindow shown{QStringLiteral("http://127.0.0.1:%1").arg(port)};
    ui::ConnectionBar* bar = nullptr;

    void SetUp() override { shown.editor->setDaemonStarter(&launcher); }
    void TearDown() override {
        // The link is shut down first, so the editor is no longer working with the daemon when it
        // is ended.
        shown.editor->daemonLink().shutdown();
        for (qint64 pid : daemonsOn(port)) {
            ::kill(pid_t(pid), SIGTERM);
            ::kill(pid_t(pid), SIGCONT);  // a stopped daemon takes its signal once continued
        }
        // The data folder is deleted with the fixture, so the daemon gets time to exit before its
        // files go.
        waitUntil([&] { return daemonsOn(port).isEmpty(); }, 10000);
    }
    void start() {
        // Watching begins before the editor starts, so the first status change is already
        // recorded.
        watchBar();
        shown.editor->start(&shown.window);
    }
    // Every text the bar shows from now on, and whether it ever offered to start a daemon.
    void watchBar() {
        bar = shown.editor->frame()->findChild<ui::ConnectionBar*>();
        ASSERT_NE(bar, nullptr);
        // A test may call watchBar() itself before start() calls it again; the flag keeps the
        // signal from being connected twice.
        if (watching) return;
        watching = true;
        // Passing bar as the context object ends the connection when the bar is destroyed, so the
        // lambda cannot run on a dead one.
        QObject::connect(&shown.editor->daemonLink().connection(), &link::ConnectionController::statusChanged, bar, [this] {
            const QString text = bar->indicatorText()->text();
            // Only a text that differs from the last one is added: the same status signalled twice
            // gives one entry, but a return to an earlier text gives a new one.
            if (said.isEmpty() || said.back() != text) said << text;
            // Stays true once set, so an offer that showed only briefly is still caught by a check
            // at the end of the test.
            offeredStart |= bar->startDaemonButton()->isVisible();
        });
    }
    QStringList said;
    bool offeredStart = false;
    bool watching = false;
    bool shows(const char* text) { return bar->indicatorText()->text() == QString::fromUtf8(text); }
    // Hidden buttons with the same text are passed over; the result is null when no visible one
    // matches.
    QPushButton* button(const QString& text) {
        for (QPushButton* b : shown.window.findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible()) return b;
        return nullptr;
    }
    // SIGKILL cannot be handled, so the daemon ends without any shutdown of its own. Returns once
    // the bar has noticed, so callers can go straight on to what the editor offers then.
    void killDaemon() {
        const QList<qint64> pids = daemonsOn(port);
        // Guards pids[0] against an empty list, and also catches a second daemon left running on
        // the port.
        ASSERT_EQ(pids.size(), 1);
        ::kill(pid_t(pids[0]), SIGKILL);
        ASSERT_TRUE(waitUntil([&] { return shows("Daemon not running"); }, kBoundMs)) << bar->indicatorText()->text().toStdString();
    }
    // Goes through the button as a user would, so the daemon must already be known to be gone: the
    // button has to be visible before the click, and hidden again once the bar shows the
    // connection.
    void pressStartDaemon() {
        QPushButton* start = link::testing::findByAccessibleName<QPushButton>(bar, QStringLiteral("Start daemon"));
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(start->isVisible());
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return shows("Connected: Mock ATEM"); }, kBoundMs)) << bar->indicatorText()->text().toStdString();
        EXPECT_FALSE(start->isVisible());
    }
    // An empty string stands for no visible notice, which lets callers wait for one with
    // isEmpty().
    QString notice() {
        ui::MessageArea* n = shown.editor->frame()->messageArea();
        return n->isVisible() ? n->findChild<ui::WrappingLabel*>()->text() : QString();
    }
    // Asks the daemon through a client of its own instead of trusting the editor's list.
    // WhenUnreachable::Fail makes an unreachable daemon a failure here; the test is then marked
    // failed and the list comes back empty.
    std::vector<std::string> daemonLibraryIds() {
        link::DaemonClient client(shown.editor->daemonLink().offlineStore(), QStringLiteral("http://127.0.0.1:%1").arg(port));
        const auto listed = link::testing::run(client.listPresets(link::DaemonClient::WhenUnreachable::Fail));
        EXPECT_TRUE(listed.ok()) << listed.error();
        std::vector<std::string> ids;
        if (listed)
            for (const auto& s : *listed) ids.push_back(s["id"].get<std::string>());
        return ids;
    }
};

TEST_F(DaemonReturn, StartDaemonBringsItBackAndThePresetsMadeMeanwhileJoinItsLibrary) {
    ASSERT_TRUE(launcher.startDaemon().ok());
    start();
    ASSERT_TRUE(waitUntil([&] { return shows("Connected: Mock ATEM"); }, kBoundMs)) << bar->indicatorText()->text().toStdString();
    QPushButton* startButton = link::testing::findByAccessibleName<QPushButton>(bar, QStringLiteral("Start daemon"));
    ASSERT_NE(startButton, nullptr);
    EXPECT_FALSE(startButton->isVisible());
    EXPECT_EQ(startButton->toolTip(), QStringLiteral("Start the daemon again"));

    killDaemon();
    EXPECT_TRUE(startButton->isVisible());
    EXPECT_FALSE(bar->indicatorDot()->connected());

    // Two presets made with New while the daemon is away; the second is the one edited.
    auto& list = shown.editor->daemonLink().presetList();
    // Waits for the list to reach 1 and then 2 entries, so the second click comes only after the
    // first preset exists.
    for (int made = 1; made <= 2; ++made) {
        QPushButton* newButton = button(QStringLiteral("New"));
        ASSERT_NE(newButton, nullptr);
        QTest::mouseClick(newButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return list.size() == made; }, kBoundMs));
    }
    const auto offlineCurrent = shown.editor->model().currentPresetId();
    ASSERT_TRUE(offlineCurrent);
    EXPECT_EQ(shown.editor->daemonLink().offlineStore().presets().size(), 2u);

    pressStartDaemon();
    // The bar can show the connection before the offline presets have been added, so the notice is
    // waited for separately.
    ASSERT_TRUE(waitUntil([&] { return !notice().isEmpty(); }, kBoundMs));
    EXPECT_EQ(notice(), QStringLiteral("2 presets made while the daemon was unreachable were added to the library"));
    const std::vector<std::string> library = daemonLibraryIds();
    ASSERT_EQ(library.size(), 2u);
    // Size alone would not do: the list already held two entries while offline. Comparing the
    // first id shows that it now holds the library's entries.
    ASSERT_TRUE(waitUntil([&] { return list.size() == 2 && list.at(0).id == library[0]; }, kBoundMs));
    // The library gives the presets new ids, so the editor's current preset has to move from its
    // offline id to the one in the library, or it would point at an entry that no longer exists.
    EXPECT_EQ(shown.editor->model().currentPresetId(), library[0]);
    EXPECT_NE(library[0], *offlineCurrent);
    // An emptied store is what keeps the next reconnection from adding the same presets again,
    // which the second round below checks.
    EXPECT_TRUE(shown.editor->daemonLink().offlineStore().presets().empty());
    EXPECT_TRUE(shown.editor->errors().shownMessage().isEmpty()) << shown.editor->errors().shownMessage().toStdString();

    // Away and back again: nothing more is added, and no second daemon runs.
    killDaemon();
    pressStartDaemon();
    EXPECT_EQ(daemonLibraryIds(), library);
    EXPECT_EQ(daemonsOn(port).size(), 1);
}

TEST_F(DaemonReturn, ABusyDaemonIsNotRespondingAndNoSecondOneIsOffered) {
    ASSERT_TRUE(launcher.startDaemon().ok());
    start();
    ASSERT_TRUE(waitUntil([&] { return shows("Connected: Mock ATEM"); }, kBoundMs)) << said.join(QLatin1Char('|')).toStdString();
    const QList<qint64> pids = daemonsOn(port);
    ASSERT_EQ(pids.size(), 1);

    ::kill(pid_t(pids[0]), SIGSTOP);
    // The result is kept, not asserted at once, so that the daemon is continued even when the wait
    // fails. A stopped process still exists and holds its port but answers nothing, which is why
    // the bar must not call it "not running".
    const bool noticed = waitUntil([&] { return shows("Daemon not responding"); }, kBoundMs);
    ::kill(pid_t(pids[0]), SIGCONT);
    ASSERT_TRUE(noticed) << said.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(waitUntil([&] { return shows("Connected: Mock ATEM"); }, kBoundMs)) << said.join(QLatin1Char('|')).toStdString();
    // Looks through the whole history of texts, so passing through "Daemon not running" for a
    // moment also fails.
    EXPECT_FALSE(said.contains(QStringLiteral("Daemon not running"))) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(offeredStart);
    // The same process id shows that the daemon was neither replaced nor joined by another.
    EXPECT_EQ(daemonsOn(port), pids);
    EXPECT_TRUE(shown.editor->errors().shownMessage().isEmpty()) << shown.editor->errors().shownMessage().toStdString();
}

TEST_F(DaemonReturn, ADaemonStillStartingSaysSoUntilItAnswers) {
    // A daemon that takes two seconds before it listens: the shell starts this one.
    QTemporaryDir folder;
    QFile slow(folder.filePath(QStringLiteral("orvane-daemon")));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    // The script sleeps and then replaces itself with the real daemon through exec, keeping its
    // process id, so the process the launcher started becomes the daemon. "$@" passes the
    // launcher's arguments on, so daemonsOn() finds it by path and port once the sleep is over.
    slow.write("#!/bin/sh\nsleep 2\nexec '" + kDaemon.toUtf8() + "' \"$@\"\n");
    slow.close();
    // A newly written file is not executable, and the launcher has to run this one as a program.
    slow.setPermissions(slow.permissions() | QFileDevice::ExeOwner);
    shell::DaemonLauncher slowLauncher{folder.path(), data.path(), {QStringLiteral("--port"), QString::number(port)}};
    shown.editor->setDaemonStarter(&slowLauncher);

    watchBar();
    ASSERT_TRUE(slowLauncher.startDaemon().ok());
    start();
    // Checked without waiting: the bar must say this as soon as the editor starts, while the
    // script is still in its two seconds of sleep.
    EXPECT_TRUE(shows("Starting daemon")) << bar->indicatorText()->text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shows("Connected: Mock ATEM"); }, kBoundMs)) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(said.first(), QStringLiteral("Starting daemon"));
    EXPECT_FALSE(said.contains(QStringLiteral("Daemon not running"))) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(offeredStart);

    // Once it has ended, and only then, another may be started.
    ::kill(pid_t(daemonsOn(port).value(0)), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return shows("Daemon not running"); }, kBoundMs)) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(bar->startDaemonButton()->isVisible());
    shown.editor->setDaemonStarter(&launcher);  // this test's launcher goes first
}

TEST_F(DaemonReturn, ADaemonThatCannotStartSaysWhyInTheErrorPanel) {
    // The library's folder is a file: the daemon stops at once with its message.
    QFile blocker(data.filePath(QStringLiteral("presets")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The editor runs before the daemon is launched here, so it is already there when the daemon
    // stops.
    start();
    // Success here means only that the process was started; that it then stops is reported later,
    // through the error panel.
    ASSERT_TRUE(launcher.startDaemon().ok());
    ASSERT_TRUE(waitUntil([&] { return shown.editor->errors().shownMessage().startsWith(QStringLiteral("The daemon stopped: ")); },
                          kBoundMs))
        << shown.editor->errors().shownMessage().toStdString();
    // The panel has to carry the daemon's own output, which begins with its program name, and not
    // just the editor's introduction to it.
    EXPECT_TRUE(shown.editor->errors().shownMessage().contains(QStringLiteral("orvane-daemon: ")))
        << shown.editor->errors().shownMessage().toStdString();
    // The failed start must not leave the bar at "Starting daemon".
    EXPECT_TRUE(shows("Daemon not running"));
}

}  // namespace
}  // namespace orvane
