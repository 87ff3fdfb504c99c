// Starts the built program as an operator would, in a temporary HOME, and checks what it
// does to the machine: the data folder, the daemon it launches, the window, the failures.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(ORVANE_PROGRAM);
const QString kDataFolder = QStringLiteral("app.orvane.desktop");

// A stand-in daemon that writes down how it was started, then waits to be stopped.
const char* kRecordingDaemon = R"(#!/bin/sh
{ echo "pid=$$"; echo "argc=$#"; echo "data=$ORVANE_DATA_DIR"; echo "settings=$ORVANE_SETTINGS_PATH"; } > "$RECORD_FILE.tmp"
mv "$RECORD_FILE.tmp" "$RECORD_FILE"
exec sleep 30
)";

struct Launch {
    QTemporaryDir root;
    QString bin = root.filePath("bin");
    QString home = root.filePath("home");
    QString record = root.filePath("daemon-record.txt");
    QProcess process;

    explicit Launch(bool withDaemon) {
        QDir().mkpath(bin);
        QDir().mkpath(home);
        EXPECT_TRUE(QFile::copy(kProgram, bin + "/orvane"));
        if (withDaemon) {
            QFile daemon(bin + "/orvane-daemon");
            EXPECT_TRUE(daemon.open(QIODevice::WriteOnly));
            daemon.write(kRecordingDaemon);
            daemon.close();
            daemon.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    ~Launch() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        // The stand-in daemon runs detached; end it through the pid it wrote down.
        QFile file(record);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray first = file.readLine().trimmed();
            if (first.startsWith("pid=")) QProcess::execute("kill", {QString::fromUtf8(first.mid(4))});
        }
    }

    void start(const QStringList& args = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CONFIG_HOME");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ORVANE_REPORT_STARTUP", "1");
        env.insert("RECORD_FILE", record);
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
    bool ended(int ms = 20000) {
        return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
    }

    QString dataDir() const { return home + "/.local/share/" + kDataFolder; }

    QMap<QString, QString> daemonRecord() const {
        QMap<QString, QString> values;
        for (int i = 0; i < 100 && !QFile::exists(record); ++i) QThread::msleep(100);
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly)) return values;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0) values[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
        }
        return values;
    }
};

TEST(ShellLaunch, CreatesTheDataFolderStartsTheDaemonAndOpensTheWindow) {
    Launch launch(true);
    ASSERT_FALSE(QDir(launch.dataDir()).exists());
    launch.start();
    ASSERT_TRUE(launch.waitForWindow()) << launch.process.readAllStandardError().toStdString();
    EXPECT_TRUE(QDir(launch.dataDir()).exists());

    const auto record = launch.daemonRecord();
    EXPECT_EQ(record.value("argc"), "0");
    EXPECT_EQ(record.value("data"), launch.dataDir() + "/presets");
    EXPECT_EQ(record.value("settings"), launch.dataDir() + "/settings.json");
    EXPECT_TRUE(QDir::isAbsolutePath(record.value("data")));
    EXPECT_EQ(launch.process.state(), QProcess::Running);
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
    EXPECT_FALSE(QFile::exists(launch.record));
}

TEST(ShellLaunch, BrowserModeStartsTheEditorAloneAndAcceptsThePromptOption) {
    Launch launch(true);
    launch.start({"--no-shell", "--debug-dirty-prompt"});
    ASSERT_TRUE(launch.waitForWindow()) << launch.process.readAllStandardError().toStdString();
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(launch.record));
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
