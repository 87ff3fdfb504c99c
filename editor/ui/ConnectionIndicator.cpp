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
    if (connecting || (status && status->connection == QStringLiteral("connecting")))
        return {QStringLiteral("Connecting"), false};
    return {QStringLiteral("Disconnected"), false};
}

}  // namespace orvane::ui
