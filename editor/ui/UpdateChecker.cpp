/*
 * Compares the running version with the published one and keeps the outcome in state_, to be read
 * after stateChanged. A check starts from a direct call or the shell's menu event, and leaves the
 * state untouched if the running version, the fetch or the manifest cannot be had.
 */
#include "editor/ui/UpdateChecker.h"

#include <QPointer>

namespace orvane::ui {

UpdateChecker::UpdateChecker(platform::ShellBridge& bridge, platform::ManifestFetcher& fetcher,
                             platform::UrlOpener& urls, QString server, QObject* parent)
    : QObject(parent), bridge_(bridge), fetcher_(fetcher), urls_(urls), server_(std::move(server)) {
    const auto subscribed = bridge_.listen(platform::event::menuCheckForUpdates,
                                           [this](const nlohmann::json&) { checkForUpdates(true); });
    // If listening fails, subscription_ stays 0, which the destructor takes as nothing to undo.
    if (subscribed) subscription_ = *subscribed;
}

UpdateChecker::~UpdateChecker() {
    if (subscription_) bridge_.unlisten(subscription_);
}

QCoro::Task<> UpdateChecker::checkForUpdates(bool userRequested) {
    const auto running = bridge_.invoke(platform::command::getAppVersion, nullptr);
    if (!running || !running->is_string()) co_return;
    const std::string runningVersion = running->get<std::string>();
    // The checker may be destroyed while the fetch is awaited, so self is tested before any member
    // is used again.
    QPointer<UpdateChecker> self(this);
    const Result<QString> manifest = co_await fetcher_.fetch(server_ + QStringLiteral("/orvane/latest.json"));
    if (!self || !manifest) co_return;
    const auto published = manifestVersion(manifest->toStdString());
    if (!published) co_return;
    const UpdateState before = state_;
    takeCheckResult(state_, *published, runningVersion, userRequested);
    // A check that changes nothing emits nothing.
    if (state_ != before) emit stateChanged();
}

void UpdateChecker::openDownloadPage() { urls_.openUrl(server_ + QStringLiteral("/orvane")); }

void UpdateChecker::dismiss() {
    if (state_.dismissed) return;
    state_.dismissed = true;
    emit stateChanged();
}

}  // namespace orvane::ui
