#include "editor/presets/RecallCommand.h"

namespace orvane::ui::library {

namespace {

// Single quotes keep every character as it is; a quote inside ends the quoting, adds an
// escaped quote and opens it again.
QString shellQuoted(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

}  // namespace

QString recallCommand(const QString& recallAddress) {
    return QStringLiteral("curl -X POST -H 'content-type: application/json' -d '{\"live\": true}' ") +
           shellQuoted(recallAddress);
}

}  // namespace orvane::ui::library
