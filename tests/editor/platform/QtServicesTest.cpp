#include "editor/platform/QtServices.h"

#include "tests/editor/platform/FakeServices.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

TEST(QtServices, DownloadsNeverOverwrite) {
    QTemporaryDir dir;
    FolderDownloads downloads(dir.path());
    const auto first = downloads.download("orvane-show.orvane", "one");
    const auto second = downloads.download("orvane-show.orvane", "two");
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_EQ(QFileInfo(*first).fileName(), "orvane-show.orvane");
    EXPECT_EQ(QFileInfo(*second).fileName(), "orvane-show (1).orvane");
    DiskTextFiles files;
    EXPECT_EQ(*files.readText(*first), "one");
    EXPECT_EQ(*files.readText(*second), "two");
}

TEST(QtServices, TextFilesRoundTripUtf8AndReportFailures) {
    QTemporaryDir dir;
    DiskTextFiles files;
    const QString path = dir.filePath("show.orvane");
    ASSERT_TRUE(files.writeText(path, QString::fromUtf8("Kamera Süd – 1")).ok());
    EXPECT_EQ(*files.readText(path), QString::fromUtf8("Kamera Süd – 1"));
    EXPECT_FALSE(files.readText(dir.filePath("missing")).ok());
    EXPECT_FALSE(files.writeText(dir.filePath("no/such/folder/file"), "x").ok());
}

TEST(QtServices, ATextFileThatIsNotUtf8IsAReadFailure) {
    QTemporaryDir dir;
    DiskTextFiles files;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"latin1.orvane", QByteArray("{\"name\": \"Kamera S\xfc\x64\"}")},
        {"cut.json", QByteArray("{\"name\": \"\xe2\x80\"}")},
        {"overlong.json", QByteArray("\xc0\xaf")},
        {"surrogate.json", QByteArray("\xed\xa0\x80")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const auto text = files.readText(file.fileName());
        ASSERT_FALSE(text.ok()) << text->toStdString();
        EXPECT_EQ(text.error(), std::string(c.name) + " is not UTF-8 text");
    }
    // A byte order mark is UTF-8 and is not part of the text.
    QFile marked(dir.filePath("marked.json"));
    ASSERT_TRUE(marked.open(QIODevice::WriteOnly));
    marked.write("\xef\xbb\xbf{}");
    marked.close();
    EXPECT_EQ(*files.readText(marked.fileName()), "{}");
}

// What the next file dialog showed, once it has been answered by typing a name and Enter.
struct DialogSeen {
    QString folder;
    QColor buttonColour;
    QColor base;
};

// Answers the next file dialog from inside its own event loop, as an operator would: the
// name typed over what the field holds, then the dialog's accept button; an empty name
// cancels. A dialog still open after that is cancelled, so a failure cannot hang the test.
std::shared_ptr<DialogSeen> answerNextDialog(const QString& typed) {
    auto seen = std::make_shared<DialogSeen>();
    QTimer::singleShot(0, [seen, typed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen->folder = dialog->directory().absolutePath();
        seen->base = dialog->palette().color(QPalette::Base);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QPushButton* accept = buttons ? buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave
                                                            ? QDialogButtonBox::Save
                                                            : QDialogButtonBox::Open)
                                      : nullptr;
        if (accept) seen->buttonColour = accept->grab().toImage().pixelColor(accept->rect().center());
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!typed.isEmpty() && field && accept) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            // In one key event, as a paste: typed a key at a time, each "/" makes the dialog
            // take the path so far as a choice of its own.
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, typed, Qt::NoModifier);
            QTest::mouseClick(accept, Qt::LeftButton);
        }
        if (dialog->isVisible()) dialog->reject();
    });
    return seen;
}

TEST(QtServices, FileDialogsStartWhereTheOperatorLastWasAndKeepTheirOwnLook) {
    QTemporaryDir temp;
    QDir root(temp.path());
    for (const char* folder : {"Documents", "shows", "presets"}) ASSERT_TRUE(root.mkpath(folder));
    for (const char* file : {"shows/first.orvane", "presets/wide.json"}) {
        QFile f(root.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The program's look sits on its window and its colours on the application.
    QWidget window;
    window.setStyleSheet(QStringLiteral("QPushButton { background: #f7c85c; border: none; }"));
    window.show();
    const QPalette programColours = qApp->palette();
    QPalette dark = programColours;
    dark.setColor(QPalette::Base, QColor(0x0c, 0x15, 0x1d));
    qApp->setPalette(dark);

    fakes::FakeKeyValueStore store;
    NativeFileDialogs dialogs(store, root.filePath("Documents"));
    dialogs.setParent(&window);
    const FileFilter shows{QStringLiteral("Orvane show"), {QStringLiteral("orvane"), QStringLiteral("json")}};
    const FileFilter presetFiles{QStringLiteral("JSON files"), {QStringLiteral("json")}};

    // Nothing chosen yet: the documents folder.
    auto seen = answerNextDialog(root.filePath("shows/first.orvane"));
    EXPECT_EQ(dialogs.openFile(QStringLiteral("Open Show"), shows), root.filePath("shows/first.orvane"));
    EXPECT_EQ(seen->folder, root.filePath("Documents"));
    EXPECT_NE(seen->buttonColour, QColor(0xf7, 0xc8, 0x5c)) << "the window's style sheet reached the dialog";
    EXPECT_NE(seen->base, QColor(0x0c, 0x15, 0x1d)) << "the program's colours reached the dialog";

    // Each kind of file starts where the last of its kind was chosen.
    seen = answerNextDialog(root.filePath("presets/wide.json"));
    EXPECT_EQ(dialogs.openFile(QStringLiteral("Import preset"), presetFiles), root.filePath("presets/wide.json"));
    EXPECT_EQ(seen->folder, root.filePath("Documents"));
    seen = answerNextDialog(QString());
    EXPECT_EQ(dialogs.openFile(QStringLiteral("Open Show"), shows), std::nullopt);
    EXPECT_EQ(seen->folder, root.filePath("shows"));
    seen = answerNextDialog(QString());
    EXPECT_EQ(dialogs.openFile(QStringLiteral("Import preset"), presetFiles), std::nullopt);
    EXPECT_EQ(seen->folder, root.filePath("presets"));

    // A remembered folder that has gone: the documents folder again.
    store.values[NativeFileDialogs::folderKey(presetFiles)] = root.filePath("gone");
    seen = answerNextDialog(QString());
    dialogs.openFile(QStringLiteral("Import preset"), presetFiles);
    EXPECT_EQ(seen->folder, root.filePath("Documents"));
    qApp->setPalette(programColours);
}

TEST(QtServices, ASaveAddsTheExtensionToANameTypedWithoutOne) {
    QTemporaryDir temp;
    QDir root(temp.path());
    ASSERT_TRUE(root.mkpath("shows"));
    fakes::FakeKeyValueStore store;
    NativeFileDialogs dialogs(store, root.filePath("shows"));
    const FileFilter shows{QStringLiteral("Orvane show"), {QStringLiteral("orvane")}};
    struct Case {
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"first-show", "first-show.orvane"},
        {"first-show.orvane", "first-show.orvane"},
        {"Q&A night", "Q&A night.orvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto seen = answerNextDialog(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialogs.saveFile(QStringLiteral("Save Show"), QStringLiteral("orvane-show.orvane"), shows),
                  root.filePath(QStringLiteral("shows/") + QString::fromUtf8(c.saved)));
        EXPECT_EQ(seen->folder, root.filePath("shows"));
    }
}

// Runs `body` while this process cannot open one more file: every write then fails, even
// for root, whom file permissions do not stop.
template <typename F>
void withNoFreeFileHandle(F body) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int probe = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(probe, 0);
    ::close(probe);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(probe);  // every lower descriptor is taken
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    body();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
}

TEST(QtServices, AFailedSettingsWriteIsReportedAndKeepsThePreviousValue) {
    QTemporaryDir dir;
    SettingsKeyValueStore settings(dir.filePath("orvane.conf"));
    ASSERT_TRUE(settings.setValue("orvane.offline-presets", "[1]").ok());
    EXPECT_EQ(settings.value("orvane.offline-presets"), QStringLiteral("[1]"));

    // The file cannot be opened: the value on disk stays, and nothing unsaved is read back.
    Result<void> written;
    withNoFreeFileHandle([&] { written = settings.setValue("orvane.offline-presets", "[2]"); });
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "Cannot write the settings file " + dir.filePath("orvane.conf").toStdString());
    EXPECT_EQ(settings.value("orvane.offline-presets"), QStringLiteral("[1]"));
    QFile file(dir.filePath("orvane.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[1]"));

    // A folder that cannot exist, because a regular file holds its name.
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsKeyValueStore unwritable(dir.filePath("not-a-folder/orvane.conf"));
    const auto refused = unwritable.setValue("orvane.offline-presets", "[3]");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "Cannot write the settings file " + dir.filePath("not-a-folder/orvane.conf").toStdString());
    EXPECT_EQ(unwritable.value("orvane.offline-presets"), std::nullopt);
}

TEST(QtServices, ATextFileThatDoesNotFitIsNotWrittenHalf) {
    QTemporaryDir dir;
    DiskTextFiles files;
    const QString path = dir.filePath("show.orvane");
    ASSERT_TRUE(files.writeText(path, "old show").ok());
    // A file size limit stands in for a disk that fills up during the write.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto written = files.writeText(path, QString(5000, QLatin1Char('x')));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(*files.readText(path), "old show");
}

// A manifest server on a loopback port that answers every request with `body`, after the
// status line and any extra header lines given.
class ManifestServer {
public:
    explicit ManifestServer(QByteArray body, QByteArray status = "200 OK", QByteArray headers = {})
        : body_(std::move(body)), status_(std::move(status)), headers_(std::move(headers)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                socket->write("HTTP/1.1 " + status_ + "\r\n" + headers_ + "Content-Length: " + QByteArray::number(body_.size()) +
                              "\r\nConnection: close\r\n\r\n" + body_);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/orvane/latest.json").arg(server_.serverPort()); }

private:
    QTcpServer server_;
    QByteArray body_;
    QByteArray status_;
    QByteArray headers_;
};

Result<QString> fetchNow(NetworkManifestFetcher& fetcher, const QString& url) {
    std::optional<Result<QString>> result;
    QEventLoop loop;
    auto task = fetcher.fetch(url).then([&](Result<QString> r) {
        result.emplace(std::move(r));
        loop.quit();
    });
    if (!result) loop.exec();
    return std::move(*result);
}

TEST(QtServices, TheManifestFetchRefusesAnOversizedAnswer) {
    NetworkManifestFetcher fetcher;
    ManifestServer small(R"({"version":"1.0.7"})");
    const auto fetched = fetchNow(fetcher, small.url());
    ASSERT_TRUE(fetched.ok()) << fetched.error();
    EXPECT_EQ(*fetched, QStringLiteral(R"({"version":"1.0.7"})"));

    ManifestServer huge(QByteArray(NetworkManifestFetcher::kMaxManifestBytes + 1, ' '));
    const auto refused = fetchNow(fetcher, huge.url());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "The update manifest is larger than 65536 bytes");
}

TEST(QtServices, TheManifestComesOnlyFromItsOwnAddressWithASuccessStatus) {
    NetworkManifestFetcher fetcher;
    ManifestServer elsewhere(R"({"version":"9.9.9"})");
    ManifestServer moved({}, "302 Found", "Location: " + elsewhere.url().toUtf8() + "\r\n");
    EXPECT_FALSE(fetchNow(fetcher, moved.url()).ok()) << "a redirect is not followed to another address";
    ManifestServer missing(R"({"version":"9.9.9"})", "404 Not Found");
    EXPECT_FALSE(fetchNow(fetcher, missing.url()).ok());
}

// The program ends while the start-up check still waits for an answer: the fetch must end
// too, or the check waiting on it stays suspended and its memory is never freed.
TEST(QtServices, AFetchStillWaitingEndsWhenTheFetcherGoes) {
    QTcpServer silent;  // takes the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto fetcher = std::make_unique<NetworkManifestFetcher>();
    std::optional<Result<QString>> result;
    auto task = fetcher->fetch(QStringLiteral("http://127.0.0.1:%1/orvane/latest.json").arg(silent.serverPort()))
                    .then([&](Result<QString> r) { result.emplace(std::move(r)); });
    QEventLoop loop;
    QObject::connect(&silent, &QTcpServer::newConnection, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(result) << "the server has not answered yet";
    fetcher.reset();
    ASSERT_TRUE(result) << "the waiting fetch ended with its fetcher";
    EXPECT_FALSE(result->ok());
}

TEST(QtServices, TheClipboardTakesTheTextWhole) {
    const QString command = QStringLiteral("curl -d '{\"live\": true}' 'http://127.0.0.1:8090/x'\n");
    SystemClipboard().setText(command);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
}

TEST(QtServices, ClockAndUuidFormats) {
    SystemClock clock;
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)")
                    .match(clock.isoUtcNow())
                    .hasMatch())
        << clock.isoUtcNow().toStdString();
    EXPECT_TRUE(clock.localTimeText("not a time").isEmpty());
    SystemUuidSource uuids;
    EXPECT_TRUE(QRegularExpression(R"(^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$)")
                    .match(uuids.uuidV4())
                    .hasMatch());
}

}  // namespace
}  // namespace orvane::platform
