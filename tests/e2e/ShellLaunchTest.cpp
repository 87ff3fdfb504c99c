// Starts the built program as an operator would, in a temporary HOME and beside the real
// daemon, and checks what it does to the machine: the data folder, the daemon it launches,
// the window, closing it, the failures.

#include "tests/e2e/Processes.h"
#include "tests/e2e/VirtualScreen.h"

#include <X11/keysym.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(ORVANE_PROGRAM);
const QString kDaemon = QStringLiteral(ORVANE_DAEMON_PROGRAM);
const QString kDataFolder = QStringLiteral("app.orvane.desktop");

// Polls until the condition holds; the bound only stops a broken run from hanging.
bool eventually(const std::function<bool()>& condition, int boundMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > boundMs) return false;
        QThread::msleep(20);
    }
    return true;
}

// The process ids of programs started from this exact path, without arguments.
QList<qint64> processesOf(const QString& path) { return orvane::testing::processesRunning(path); }

#ifdef __linux__
// One variable of a running process's environment.
QString environmentOf(qint64 pid, const QByteArray& name) {
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& entry : file.readAll().split('\0'))
        if (entry.startsWith(name + '=')) return QString::fromUtf8(entry.mid(name.size() + 1));
    return {};
}
#endif

struct Launch {
    QTemporaryDir root;
    QString bin = root.filePath("bin");
    QString home = root.filePath("home");
    QProcess process;

    explicit Launch(bool withDaemon) {
        QDir().mkpath(bin);
        QDir().mkpath(home);
        EXPECT_TRUE(QFile::copy(kProgram, bin + "/orvane"));
        if (withDaemon) {
            EXPECT_TRUE(QFile::copy(kDaemon, daemonPath()));
        }
    }

    ~Launch() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        // The daemon outlives the program by design; the test ends the one it started.
        for (qint64 pid : processesOf(daemonPath())) QProcess::execute("kill", {QString::number(pid)});
        eventually([this] { return processesOf(daemonPath()).isEmpty(); }, 10000);
    }

    QString daemonPath() const { return bin + "/orvane-daemon"; }

    void start(const QStringList& args = {}, const QString& display = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CONFIG_HOME");
        if (display.isEmpty()) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("DISPLAY", display);
        }
        env.insert("ORVANE_REPORT_STARTUP", "1");
        process.setProcessEnvironment(env);
        process.start(bin + "/orvane", args);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Waits for the first painted frame; false when the program ended or took too long.
    bool waitForWindow() {
        QByteArray out;
        for (int i = 0; i < 600 && !out.contains("first-paint-ms"); ++i) {
            if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning) break;
            out += process.readAllStandardOutput();
        }
        return out.contains("first-paint-ms");
    }

    // True once the program has ended (it may have ended already).
    bool ended(int ms = 30000) {
        return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
    }

    QString dataDir() const { return home + "/.local/share/" + kDataFolder; }
};

TEST(ShellLaunch, CreatesTheDataFolderStartsTheDaemonAndOpensTheWindow) {
    Launch launch(true);
    ASSERT_FALSE(QDir(launch.dataDir()).exists());
    launch.start();
    ASSERT_TRUE(launch.waitForWindow()) << launch.process.readAllStandardError().toStdString();
    EXPECT_TRUE(QDir(launch.dataDir()).exists());

    // The daemon is started before the window shows, without arguments.
    const QList<qint64> daemons = processesOf(launch.daemonPath());
    ASSERT_EQ(daemons.size(), 1);
    EXPECT_TRUE(eventually([&] { return QDir(launch.dataDir() + "/presets").exists(); }));
#ifdef __linux__
    EXPECT_EQ(environmentOf(daemons[0], "ORVANE_DATA_DIR"), launch.dataDir() + "/presets");
    EXPECT_EQ(environmentOf(daemons[0], "ORVANE_SETTINGS_PATH"), launch.dataDir() + "/settings.json");
#endif
    EXPECT_EQ(launch.process.state(), QProcess::Running);
}

TEST(ShellLaunch, ClosingTheWindowEndsTheProgramCleanlyAndLeavesTheDaemon) {
    orvane::testing::VirtualScreen screen;
    if (!screen.available()) GTEST_SKIP() << screen.problem().toStdString();
    Launch launch(true);
    launch.start({}, screen.display());
    ASSERT_TRUE(launch.waitForWindow()) << launch.process.readAllStandardError().toStdString();

    ASSERT_TRUE(screen.closeWindow("Orvane")) << screen.problem().toStdString();
    ASSERT_TRUE(launch.ended());
    const QString err = QString::fromUtf8(launch.process.readAllStandardError());
    EXPECT_EQ(launch.process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(launch.process.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains("Sanitizer") || err.contains("runtime error")) << err.toStdString();
    EXPECT_EQ(processesOf(launch.daemonPath()).size(), 1);
}

TEST(ShellLaunch, QuitFromTheMenuShortcutEndsTheProgramWithStatusZero) {
    orvane::testing::VirtualScreen screen;
    if (!screen.available()) GTEST_SKIP() << screen.problem().toStdString();
    Launch launch(true);
    launch.start({}, screen.display());
    ASSERT_TRUE(launch.waitForWindow()) << launch.process.readAllStandardError().toStdString();

    // Control+Q chooses "Quit Orvane"; with nothing unsaved the editor approves the quit.
    ASSERT_TRUE(screen.pressControlKey("Orvane", XK_q)) << screen.problem().toStdString();
    ASSERT_TRUE(launch.ended());
    const QString err = QString::fromUtf8(launch.process.readAllStandardError());
    EXPECT_EQ(launch.process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(launch.process.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains("Sanitizer") || err.contains("runtime error")) << err.toStdString();
}

TEST(ShellLaunch, WithoutTheDaemonExecutableItDoesNotStart) {
    Launch launch(false);
    launch.start();
    EXPECT_FALSE(launch.waitForWindow());
    ASSERT_TRUE(launch.ended());
    EXPECT_NE(launch.process.exitCode(), 0);
    const QString err = QString::fromUtf8(launch.process.readAllStandardError());
    EXPECT_TRUE(err.contains("orvane-daemon")) << err.toStdString();
    EXPECT_TRUE(err.contains("was not found")) << err.toStdString();
}

TEST(ShellLaunch, AnUnwritableDataFolderStopsStartUpWithAMessage) {
    Launch launch(true);
    // A file where the data folder's parent should be.
    QDir().mkpath(launch.home + "/.local");
    QFile blocker(launch.home + "/.local/share");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    launch.start();
    EXPECT_FALSE(launch.waitForWindow());
    ASSERT_TRUE(launch.ended());
    EXPECT_NE(launch.process.exitCode(), 0);
    const QString err = QString::fromUtf8(launch.process.readAllStandardError());
    EXPECT_TRUE(err.contains("application data directory")) << err.toStdString();
    EXPECT_TRUE(processesOf(launch.daemonPath()).isEmpty());
}

TEST(ShellLaunch, BrowserModeStartsTheEditorAloneAndAcceptsThePromptOption) {
    Launch launch(true);
    launch.start({"--no-shell", "--debug-dirty-prompt"});
    ASSERT_TRUE(launch.waitForWindow()) << launch.process.readAllStandardError().toStdString();
    // With the shell the daemon starts before the window shows; here it never does.
    EXPECT_TRUE(processesOf(launch.daemonPath()).isEmpty());
    EXPECT_FALSE(QDir(launch.dataDir()).exists());
}

TEST(ShellLaunch, UnknownOptionIsRefused) {
    Launch launch(true);
    launch.start({"--frobnicate"});
    ASSERT_TRUE(launch.ended());
    EXPECT_NE(launch.process.exitCode(), 0);
    EXPECT_TRUE(launch.process.readAllStandardError().contains("--frobnicate"));
}

}  // namespace
