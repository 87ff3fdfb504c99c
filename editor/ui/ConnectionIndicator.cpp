#include "editor/ui/ConnectionIndicator.h"

namespace orvane::ui {

IndicatorLook indicatorLook(const std::optional<link::DaemonStatus>& status, bool connecting,
                            link::ConnectionController::DaemonState daemon) {
    using DaemonState = link::ConnectionController::DaemonState;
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
    // A daemon being started says so from the first moment, before any status is read.
    const bool unheard = !status || status->offline;
    if (unheard && daemon == DaemonState::Starting) return {QStringLiteral("Starting daemon"), false};
    // A status made up for an unreachable daemon says nothing about the switcher.
    if (status && status->offline)
        return {daemon == DaemonState::NotResponding ? QStringLiteral("Daemon not responding")
                                                     : QStringLiteral("Daemon not running"),
                false};
    if (connecting || (status && status->connection == QStringLiteral("connecting")))
        return {QStringLiteral("Connecting"), false};
    return {QStringLiteral("Disconnected"), false};
}

}  // namespace orvane::ui
