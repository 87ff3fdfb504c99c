/*
 * Starts the desktop program: reads the options, builds the editor and its main window, wires the
 * shell around them and hands control to Qt's event loop. The bridge pointer separates two modes:
 * when it is set, the data folder, recent list, menu bar, close handling and daemon are prepared
 * before the window shows; with --no-shell it stays null and that whole block is skipped. Work
 * that can wait for the first frame hangs on the window's firstPainted signal.
 */
#include "shell/ShellApp.h"

#include "editor/link/DaemonLink.h"
#include "editor/platform/QtServices.h"
#include "editor/presets/LibraryActions.h"
#include "editor/presets/PresetPanel.h"
#include "editor/show/ShowDocument.h"
#include "editor/show/WindowTitle.h"
#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "editor/widgets/Theme.h"
#include "editor/widgets/WheelGuard.h"
#include "shell/CloseHandler.h"
#include "shell/DaemonLauncher.h"
#include "shell/DataDirectory.h"
#include "shell/Identity.h"
#include "shell/MainWindow.h"
#include "shell/MenuBar.h"
#include "shell/NativeBridge.h"
#include "shell/RecentFiles.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <memory>

#ifdef __linux__
#include <time.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#endif

namespace orvane::shell {

namespace {

// Milliseconds since the process was created, when the system can tell.
double millisecondsSinceProcessStart() {
#ifdef __linux__
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // Field 22 (start time in clock ticks since boot) follows the parenthesised name.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    // The name may itself hold spaces or parentheses, hence the search for the last ')'. The first
    // word after it is field 3, so the counter starts there and the loop leaves field 22 in the
    // variable.
    for (int i = 3; i <= 22 && fields >> field; ++i) {}
    timespec now{};
    // CLOCK_BOOTTIME counts from boot like the start time does, suspended time included, so the
    // two can be subtracted.
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Ticks become milliseconds: at 100 ticks a second, a start at tick 12345 is 123450 ms after
    // boot.
    const double startMs = std::stod(field) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;
#else
    return -1;
#endif
}

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {32, 128, 256})
        icon.addFile(QStringLiteral(":/icons/orvane-%1.png").arg(size), QSize(size, size));
    return icon;
}

// Gives back the exit status 1, so a failing step in runShell can end with a single return.
int failStartup(const std::string& message) {
    std::fprintf(stderr, "Orvane could not start: %s\n", message.c_str());
    return 1;
}

}  // namespace

Result<LaunchOptions> parseLaunchOptions(const QStringList& arguments) {
    LaunchOptions options;
    // Being set is enough: an empty value or "0" turns the report on too.
    options.reportStartup = qEnvironmentVariableIsSet("ORVANE_REPORT_STARTUP");
    // Argument 0 is the program's own name. Options must match exactly, and the first unknown one
    // ends the parse.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--no-shell")) options.noShell = true;
        else if (a == QLatin1String("--debug-dirty-prompt")) options.debugDirtyPrompt = true;
        else return Error{"Unknown option " + a.toStdString() + " (known: --no-shell, --debug-dirty-prompt)"};
    }
    return options;
}

int runShell(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kProductName));
    QApplication::setOrganizationName(QString::fromUtf8(kProductName));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.app"));
    // Names the installed desktop entry, so the desktop matches the window to it.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kBundleIdentifier));
    QApplication::setApplicationVersion(QString::fromUtf8(kVersion));

    // Read only after QApplication is constructed, which takes Qt's own options, such as
    // -platform, out of the list; otherwise they would be refused as unknown.
    const auto options = parseLaunchOptions(QApplication::arguments());
    if (!options) return failStartup(options.error());

    // The shell's state and the bridge exist before anything else.
    CloseState closeState;
    std::unique_ptr<NativeBridge> bridge;
    if (!options->noShell)
        bridge = std::make_unique<NativeBridge>(closeState, [](int status) { QApplication::exit(status); });

    ui::applyThemeLook(app);
    ui::WheelGuard::install(app);
    platform::QtServices services;
    // Made once the data folder is known; outlives the editor, which may ask it again.
    std::unique_ptr<DaemonLauncher> daemonLauncher;
    ui::Editor editor(services.services());
    MainWindow window(editor.frame());
    // Before the panels are built and shown: each of their widgets goes through the sheet once,
    // as it is made.
    ui::applyThemeSheet(window);
    services.setDialogParent(&window);

    std::unique_ptr<RecentFilesState> recentFiles;
    if (bridge) {
        const auto data = createDataDirectory();
        if (!data) return failStartup(data.error());
        const auto listPath = QDir(*data).filePath(QString::fromUtf8(kRecentFilesName));
        recentFiles = std::make_unique<RecentFilesState>(listPath.toStdString(),
                                                         loadRecentFiles(listPath.toStdString()));
        NativeBridge* shellBridge = bridge.get();
        // One callback serves the first menu and each rebuild. It captures a raw pointer because a
        // std::function must be copyable and a unique_ptr is not.
        const MenuChoice onChoice = [shellBridge](std::string_view id) { shellBridge->menuChosen(id); };
        installMenuBar(window, recentFiles->files(), onChoice);
        bridge->setRecentFiles(recentFiles.get(), [&window, onChoice](const std::vector<std::string>& files) {
            installMenuBar(window, files, onChoice);
        });

        // Hidden windows count as top-level widgets too, so the lookup works before the window is
        // shown. It depends on the object name being kMainWindowLabel.
        QWidget* mainWindow = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(kMainWindowLabel)) mainWindow = w;
        if (!mainWindow) return failStartup("Main window is not available");
        new CloseHandler(*mainWindow, closeState, [shellBridge] {
            shellBridge->broadcast(platform::event::closeRequested, nullptr);
        });

        daemonLauncher = std::make_unique<DaemonLauncher>(QApplication::applicationDirPath(), *data);
        editor.setDaemonStarter(daemonLauncher.get());
        // A daemon that cannot be launched ends the start-up here, before a window has appeared.
        if (const auto launched = daemonLauncher->startDaemon(); !launched) return failStartup(launched.error());
    }

    if (options->reportStartup) {
        QObject::connect(&window, &MainWindow::firstPainted, [] {
            std::printf("first-paint-ms %.1f\n", millisecondsSinceProcessStart());
            // Flushed at once: output to a pipe or file is buffered, and the line would otherwise
            // wait there.
            std::fflush(stdout);
        });
    }
    QObject::connect(&window, &MainWindow::firstPainted, &editor, &ui::Editor::checkForUpdatesAtStart);
    // Decoding the icon's three sizes would hold up the first frame; the window takes it a
    // moment later.
    QObject::connect(&window, &MainWindow::firstPainted, &app, [] { QApplication::setWindowIcon(applicationIcon()); },
                     Qt::QueuedConnection);
    // Shown only after the firstPainted connections are made, so the first frame cannot pass
    // unheard.
    window.showMaximized();
    window.activateWindow();
    editor.start(&window, bridge.get(), options->debugDirtyPrompt);
    // showDocument() must give a document by now, as its result is dereferenced. The title object
    // stays in scope until the event loop ends.
    show::WindowTitle title(window, editor.model(), editor.daemonLink().connection(), *editor.showDocument());
    return app.exec();
}

}  // namespace orvane::shell
