/*
 * Runs the start-up reads and, when the daemon answers after an absence, moves the presets held
 * offline into its library. A status answer reaches catchUp(), which adds the stored presets one
 * by one or hands a whole stored show to the bulk replace, then reads the list again. The steps
 * are coroutines on the UI thread that overlap at each co_await, so flags and a read counter keep
 * them from running over each other. Those that use the link after a suspension take a weak_ptr to
 * alive_ beforehand and leave once it has expired.
 */
#include "editor/link/DaemonLink.h"

namespace orvane::link {

DaemonLink::DaemonLink(const platform::Services& services, QString baseAddress, QObject* parent,
                       QNetworkAccessManager* network)
    : QObject(parent),
      dialogs_(services.fileDialogs),
      store_(services.keyValueStore, services.clock, services.uuids),
      client_(store_, std::move(baseAddress), {}, network),
      connection_(client_),
      events_(client_, connection_) {
    connect(&connection_, &ConnectionController::daemonAnswered, this, [this] { catchUp(); });
    connect(&connection_, &ConnectionController::statusChanged, this, [this] {
        if (connection_.status() && connection_.status()->offline) daemonWasAway_ = true;
    });
}

DaemonLink::~DaemonLink() { shutdown(); }

void DaemonLink::start() {
    events_.start();
    runStartup();
}

void DaemonLink::shutdown() {
    // Must come before client_.close(): closing resumes the suspended operations, and each has to
    // find alive_ expired then, or it would carry on with a link that is being torn down.
    alive_.reset();
    connection_.stopPolling();
    events_.stop();
    // Last: what waited on a request resumes now, while the link is whole, and starts no
    // other.
    client_.close();
}

// Keeps no weak_ptr because it uses no member after its suspension; the closed link's error simply
// passes through to the caller.
QCoro::Task<Result<SwitcherState>> DaemonLink::superSourceState(int superSourceId, bool withLook) {
    // The stream keeps SuperSource 0's boxes only.
    if (const auto& boxes = connection_.switcherBoxes(); boxes && superSourceId == 0 && !withLook) {
        // Only the SuperSource list is filled in here; the rest of the state keeps its defaults.
        SwitcherState state;
        state.superSources.push_back({0, *boxes});
        co_return state;
    }
    co_return co_await client_.getState();
}

QCoro::Task<> DaemonLink::runStartup() {
    std::weak_ptr<int> alive = alive_;
    connection_.startStatus();
    // A QCoro task starts running when it is called, so the settings and the list are requested
    // side by side. The two co_awaits below only wait for both to end, in whichever order they
    // finish.
    QCoro::Task<> settings = connection_.loadSettings();
    connection_.refreshInputs();
    QCoro::Task<> presets = loadPresetList();
    co_await settings;
    co_await presets;
    if (alive.expired()) co_return;
    startupReadsFinished_ = true;
    emit settingsAndPresetsRead();
}

QCoro::Task<> DaemonLink::loadPresetList() {
    std::weak_ptr<int> alive = alive_;
    // Numbers this read so that a slower, earlier one cannot overwrite a newer list. If read 1 is
    // still waiting when read 2 starts, latestListRead_ is 2, and read 1 drops its rows on
    // resuming.
    const int read = ++latestListRead_;
    bool fromOfflineStore = false;
    Result<SummaryRows> rows = co_await client_.listPresetRows(&fromOfflineStore);
    if (alive.expired() || read != latestListRead_) co_return;
    // A refusal from a daemon that did answer does not count as awaited: only offline rows or an
    // unreachable daemon make catchUp() read the list again.
    presetListAwaited_ = fromOfflineStore || (!rows && isUnreachableMessage(QString::fromStdString(rows.error())));
    if (!rows) co_return;
    presetList_.replaceAll(std::move(rows).value());
}

QCoro::Task<> DaemonLink::catchUp() {
    // One at a time: a status read during the catch-up must not start it twice.
    if (catchingUp_) co_return;
    // The flag is taken and cleared before the first suspension, so one absence brings one
    // attempt. It stays set while another catch-up runs, because the return above comes first, and
    // a later answer then picks it up.
    const bool returned = daemonWasAway_;
    daemonWasAway_ = false;
    const bool bring = returned && !store_.presets().empty();
    if (!bring && !presetListAwaited_) co_return;
    std::weak_ptr<int> alive = alive_;
    catchingUp_ = true;
    const bool libraryChanged = bring && co_await bringOfflinePresets();
    // catchingUp_ is left set here on purpose of order: after expiry the link may already be
    // destroyed, so no member may be written.
    if (alive.expired()) co_return;
    if (libraryChanged || presetListAwaited_) {
        co_await loadPresetList();
        if (alive.expired()) co_return;
    }
    catchingUp_ = false;
}

namespace {

// Gives an empty string when the value is no object or its id is missing or not a string; callers
// treat that as having no id.
QString idOf(const Json& preset) {
    const auto id = preset.is_object() ? preset.find("id") : preset.end();
    return preset.is_object() && id != preset.end() && id->is_string() ? QString::fromStdString(id->get<std::string>())
                                                                       : QString();
}

QString presetCount(std::size_t count) {
    return count == 1 ? QStringLiteral("1 preset") : QStringLiteral("%1 presets").arg(count);
}

QString replaceQuestion(std::size_t showPresets, std::size_t besides) {
    const QString question = QStringLiteral("Replace the library with the show's %1?").arg(presetCount(showPresets));
    // With nothing besides, the question is asked only for a replace left by an earlier run, so
    // the text explains where the show came from instead of counting what would be lost.
    if (besides == 0)
        return question + QStringLiteral(" The show was opened while the daemon was unreachable, before the program "
                                         "last started.");
    return question + QStringLiteral(" The daemon holds %1 that %2 not in the show.")
                          .arg(presetCount(besides), besides == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

}  // namespace

QCoro::Task<bool> DaemonLink::bringOfflinePresets() {
    std::weak_ptr<int> alive = alive_;
    // A copy, so that removing presets from the store during the loop does not shift the indexes
    // being walked.
    const Json presets = store_.presets();
    const auto fail = [this](const std::string& why) {
        emit operationFailed(QStringLiteral("The presets made while the daemon was unreachable could not all be "
                                            "added to the library: ") + QString::fromStdString(why));
    };

    if (store_.replacesLibrary()) co_return co_await bringOfflineShow(presets);

    int added = 0;
    for (std::size_t i = presets.size(); i-- > 0;) {
        const Json& preset = presets[i];
        // The second argument counts from the end of the array, where the oldest preset is: of
        // three presets, i = 2 passes 0 and i = 0 passes 2.
        const Result<PresetContent> content = presetContentOf(preset, presets.size() - 1 - i);
        std::optional<std::string> failure;
        if (!content) {
            failure = content.error();
        } else {
            // Fail rather than the offline store: falling back would put the preset into the very
            // store it is being moved out of.
            const Result<Json> created =
                co_await client_.createPreset(*content, DaemonClient::WhenUnreachable::Fail);
            if (alive.expired()) co_return added > 0;
            if (!created) {
                failure = created.error();
            } else {
                ++added;
                const QString from = idOf(preset);
                if (const Result<void> removed = store_.remove(from); !removed) failure = removed.error();
                const auto to = created->find("id");
                if (to != created->end() && to->is_string())
                    emit presetIdChanged(from, QString::fromStdString(to->get<std::string>()));
            }
        }
        // The first failure ends the run, leaving the presets not yet reached in the store. Those
        // already added still count, so the caller reads the list again.
        if (failure) {
            fail(*failure);
            break;
        }
    }
    if (added == 1)
        emit message(QStringLiteral("1 preset made while the daemon was unreachable was added to the library"));
    else if (added > 1)
        emit message(QStringLiteral("%1 presets made while the daemon was unreachable were added to the library")
                         .arg(added));
    co_return added > 0;
}

}  // namespace orvane::link

namespace orvane::link {

QCoro::Task<bool> DaemonLink::bringOfflineShow(Json show) {
    std::weak_ptr<int> alive = alive_;
    const auto fail = [this](const std::string& why) {
        emit operationFailed(QStringLiteral("The show opened while the daemon was unreachable could not be put in "
                                            "its library: ") + QString::fromStdString(why));
    };
    // Presets without an id are left out, so the empty string never enters the set and a daemon
    // record lacking an id still counts as one the show does not hold.
    std::set<std::string> inShow;
    for (const Json& preset : show)
        if (const QString id = idOf(preset); !id.isEmpty()) inShow.insert(id.toStdString());
    Result<Json> besides = co_await presetsBesides(std::move(inShow));
    if (alive.expired()) co_return false;
    // Without knowing what the daemon holds, the operator could not be told what a replace
    // deletes, so nothing is sent and the store keeps the show.
    if (!besides) {
        fail(besides.error());
        co_return false;
    }
    bool keepBoth = false;
    // The question is skipped only when the daemon holds nothing beyond the show and the replace
    // was made in this run.
    if (!besides->empty() || !store_.replacedHere()) {
        const std::vector<platform::FileDialogs::Choice> choices = {
            {QStringLiteral("Replace"), QStringLiteral("Make the show's presets the daemon's whole library")},
            {QStringLiteral("Keep both"), QStringLiteral("Keep the daemon's presets beside the show's")},
        };
        keepBoth = dialogs_.ask(QStringLiteral("Replace library"), replaceQuestion(show.size(), besides->size()),
                                choices) == 1;
        // The link may have been shut down while the question was open.
        if (alive.expired()) co_return false;
    }
    // The show goes first so that its places match the answer's. With 2 show presets and 3 kept
    // ones the library has 5, and summaries 0 and 1 belong to the show. An answer of another
    // length cannot be matched by place, so no id change is reported.
    Json library = show;
    if (keepBoth)
        for (Json& preset : besides.value()) library.push_back(std::move(preset));
    const Result<Json> summaries = co_await client_.replacePresets(library, DaemonClient::WhenUnreachable::Fail);
    if (alive.expired()) co_return false;
    if (!summaries) {
        fail(summaries.error());
        co_return false;
    }
    if (const Result<void> cleared = store_.clear(); !cleared) fail(cleared.error());
    // The answer lists the presets in the order given, so each new id is found by place.
    for (std::size_t i = 0; i < show.size() && summaries->size() == library.size(); ++i) {
        const Json& summary = (*summaries)[i];
        if (summary.contains("id") && summary["id"].is_string())
            emit presetIdChanged(idOf(show[i]), QString::fromStdString(summary["id"].get<std::string>()));
    }
    emit message(keepBoth ? QStringLiteral("The show opened while the daemon was unreachable joined the daemon's library")
                          : QStringLiteral("The show opened while the daemon was unreachable is now the daemon's library"));
    co_return true;
}

// Any failed read fails the whole result, since a partial list would understate what a replace
// removes.
QCoro::Task<Result<Json>> DaemonLink::presetsBesides(std::set<std::string> ids) {
    std::weak_ptr<int> alive = alive_;
    const auto closed = Error{"The daemon link was closed"};
    Json besides = Json::array();
    Result<std::optional<QByteArray>> all = co_await client_.getAllPresets();
    if (alive.expired()) co_return closed;
    if (!all) co_return Error{all.error()};
    // Two levels may be empty: no bulk answer at all, or one holding summaries instead of full
    // records. Either leads on to the reads one by one.
    if (all->has_value()) {
        Result<std::optional<Json>> records = readAllPresets(**all);
        if (!records) co_return Error{records.error()};
        if (records->has_value()) {
            for (Json& record : *records.value())
                if (!ids.contains(idOf(record).toStdString())) besides.push_back(std::move(record));
            co_return besides;
        }
    }
    // A daemon that cannot give its library in one answer: one preset at a time.
    const Result<Json> listed = co_await client_.listPresets(DaemonClient::WhenUnreachable::Fail);
    if (alive.expired()) co_return closed;
    if (!listed) co_return Error{listed.error()};
    for (const Json& summary : *listed) {
        const QString id = idOf(summary);
        // Skipped before the request, so full records are fetched only for presets the show lacks.
        if (ids.contains(id.toStdString())) continue;
        Result<Json> record = co_await client_.getPreset(id);
        if (alive.expired()) co_return closed;
        if (!record) co_return Error{record.error()};
        besides.push_back(std::move(record).value());
    }
    co_return besides;
}

}  // namespace orvane::link
