/*
 * Has a real /bin/sh run the text from recallCommand and compares the words curl would receive
 * with the expected list, so the quoting is judged by a shell. argumentsOf does the running; the
 * test gives it a plain address, a percent-encoded one and one full of shell syntax.
 */
#include "editor/presets/RecallCommand.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace orvane::ui::library {
namespace {

// The arguments a POSIX shell hands to curl when it runs the command.
QStringList argumentsOf(const QString& command) {
    QProcess shell;
    // The script defines curl as a shell function before the command, so the command calls that
    // function and no request is sent.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("curl() { printf '%s\\n' \"$@\"; }; ") + command});
    // A shell that fails to start or takes over ten seconds yields this one line, which then shows
    // in the failed comparison.
    if (!shell.waitForFinished(10000)) return {QStringLiteral("the shell did not finish")};
    QStringList lines = QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'));
    // printf ends each argument with a newline, so the split leaves an empty text after the last
    // one.
    lines.removeLast();
    return lines;
}

TEST(RecallCommand, TheShellHandsCurlTheAddressAsItStands) {
    const std::vector<QString> addresses = {
        QStringLiteral("http://127.0.0.1:8090/api/v1/presets/4f1c2d3e-0000-4000-8000-000000000001/recalls"),
        QStringLiteral("http://localhost:9000/api/v1/presets/it%27s%20a%2Fb/recalls"),
        // Nothing in an address is taken by the shell: quotes, variables, commands.
        QStringLiteral("http://host/it's $(echo injected) `y` $HOME \"q\""),
    };
    for (const QString& address : addresses) {
        const QString command = recallCommand(address);
        EXPECT_TRUE(command.startsWith(QStringLiteral("curl -X POST "))) << command.toStdString();
        EXPECT_EQ(argumentsOf(command),
                  (QStringList{QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-H"),
                               QStringLiteral("content-type: application/json"), QStringLiteral("-d"),
                               QStringLiteral("{\"live\": true}"), address}))
            << command.toStdString();
    }
}

}  // namespace
}  // namespace orvane::ui::library
