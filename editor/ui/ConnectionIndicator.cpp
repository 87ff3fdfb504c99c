#include "editor/ui/ConnectionIndicator.h"

namespace orvane::ui {

IndicatorLook indicatorLook(const std::optional<link::DaemonStatus>& status, bool connecting) {
    if (status && status->connection == QStringLiteral("connected")) {
        QString product;
        if (status->mode == QStringLiteral("mock"))
            product = QStringLiteral("Mock ATEM");
        else if (status->productIdentifier && !status->productIdentifier->isEmpty())
            product = *status->productIdentifier;
        else
            product = QStringLiteral("Unknown ATEM");
        return {QStringLiteral("Connected: ") + product, true};
    }
    // A status made up for an unreachable daemon says nothing about the switcher.
    if (status && status->offline) return {QStringLiteral("Daemon not running"), false};
    if (connecting || (status && status->connection == QStringLiteral("connecting")))
        return {QStringLiteral("Connecting"), false};
    return {QStringLiteral("Disconnected"), false};
}

}  // namespace orvane::ui
