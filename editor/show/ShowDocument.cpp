/*
 * Saves the preset library and the connection settings as a show file, and replaces both from one.
 * Saving gathers one text per listed preset, lays unsaved edits over the current one, writes the
 * file and only then clears the modified flags. Opening parses the text, replaces the daemon's
 * presets, then its settings, and then loads the first preset. Both run as coroutines that this
 * object may not outlive, so after a wait they check a QPointer to it before going on. Failures
 * are reported through operationError_, which each save or open empties first.
 */
#include "editor/show/ShowDocument.h"

#include "core/show/Show.h"
#include "editor/link/FewAtATime.h"
#include "editor/presets/LoadPreset.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace orvane::show {

namespace {

platform::FileFilter showFilter(QStringList extensions) {
    return {QString::fromUtf8(kShowFilterName), std::move(extensions)};
}

// Work for a worker thread, handed back through a shared pointer so awaiting copies nothing.
template <typename T>
using Shared = std::shared_ptr<Result<T>>;

// A record without one is written as the library holds it, and the operator is told so.
bool hasTextName(const presets::Json& preset) {
    // A missing name and a name of another JSON type, such as null or a number, both count as no
    // text name.
    const auto name = preset.find("name");
    return name != preset.end() && name->is_string();
}

// The library's preset texts, and which of them have no text name.
struct HeldTexts {
    // ids and texts run in parallel: texts[i] belongs to ids[i]. The set below holds some of the
    // same ids.
    PresetTexts presets;
    std::unordered_set<std::string> unnamed;
};

// The daemon's full list as the show file's preset texts: in one pass when it is plainly
// written, else read as JSON and written preset by preset. Nothing for an older daemon's
// summaries.
Shared<std::optional<HeldTexts>> presetTextsOfAnswer(const QByteArray& answer) {
    using Texts = Result<std::optional<HeldTexts>>;
    // A result here skips the JSON reading and carries an empty unnamed set; without one the
    // slower path below decides.
    if (auto texts = readFullListAsShowTexts(std::string_view(answer.constData(), std::size_t(answer.size()))))
        return std::make_shared<Texts>(HeldTexts{std::move(*texts), {}});
    Result<std::optional<presets::Json>> presets = link::readAllPresets(answer);
    // Three outcomes reach saveShow: an error ends the save, an empty optional leaves every listed
    // preset to the single requests, and texts fill the places they match.
    if (!presets) return std::make_shared<Texts>(Error{presets.error()});
    if (!presets->has_value()) return std::make_shared<Texts>(std::optional<HeldTexts>());
    HeldTexts texts;
    for (presets::Json& preset : *presets.value()) {
        // The id and the name test come first, because preset is moved into presetText below.
        std::string id = preset.at("id").get<std::string>();
        if (!hasTextName(preset)) texts.unnamed.insert(id);
        texts.presets.ids.push_back(std::move(id));
        texts.presets.texts.push_back(presetText(std::move(preset)));
    }
    return std::make_shared<Texts>(std::move(texts));
}

// Runs on a worker thread. The view borrows the bytes of text, which the concurrent call holds
// until this returns.
Shared<ShowToLoad> showToLoad(const QByteArray& text) {
    return std::make_shared<Result<ShowToLoad>>(
        readShowToLoad(std::string_view(text.constData(), std::size_t(text.size()))));
}

}  // namespace

ShowDocument::ShowDocument(presets::EditorModel& model, link::DaemonLink& link, platform::Services services,
                           platform::ShellBridge* bridge, MessageSlot operationError, QObject* parent)
    : QObject(parent), model_(model), link_(link), services_(services), bridge_(bridge),
      operationError_(std::move(operationError)) {
    // Without a bridge there are no menu events to hear, and saveShow offers a download in place
    // of the file dialog.
    if (!bridge_) return;
    const auto subscribe = [this](std::string_view event, platform::ShellBridge::Handler handler) {
        if (const auto id = bridge_->listen(event, std::move(handler))) subscriptions_.push_back(*id);
    };
    // A QCoro task starts at once and runs on when the returned object is dropped, so these
    // handlers need not keep it.
    subscribe(platform::event::menuOpenShow, [this](const nlohmann::json&) { openShowDialog(); });
    subscribe(platform::event::menuSaveShow, [this](const nlohmann::json&) { saveShow(); });
    subscribe(platform::event::menuOpenRecent, [this](const nlohmann::json& path) {
        if (path.is_string()) openShowFile(QString::fromStdString(path.get<std::string>()), false);
    });
}

// The handlers capture this, so they must be taken off the bridge before the object goes.
ShowDocument::~ShowDocument() {
    if (bridge_)
        for (int id : subscriptions_) bridge_->unlisten(id);
}

// Needs a bridge; both callers have checked for one before they get here.
Result<void> ShowDocument::recordRecentFile(const QString& path) {
    const auto recorded = bridge_->invoke(platform::command::recordRecentFile, {{"path", path.toStdString()}});
    if (!recorded) return Error{recorded.error()};
    return {};
}

void ShowDocument::setShowPath(const QString& path) {
    if (path == showPath_) return;
    showPath_ = path;
    emit showPathChanged(showPath_);
}

QCoro::Task<bool> ShowDocument::saveShow() {
    operationError_({});
    QPointer<ShowDocument> self(this);
    // Every stored preset in list order, each as the file holds it: the whole library in
    // one request, and one request each (a few under way at a time) for what that did not
    // give: everything from a daemon that cannot answer it, a listed preset the library no
    // longer holds.
    std::vector<std::string> ids;
    ids.reserve(std::size_t(link_.presetList().size()));
    for (const auto& row : link_.presetList().rows()) ids.push_back(row.id);
    // texts[i] and unnamed[i] belong to ids[i] to the end of the save, and an empty text marks a
    // preset still to fetch. ids is a snapshot, so a list that changes during the waits does not
    // shift the places.
    std::vector<std::optional<std::string>> texts(ids.size());
    std::vector<bool> unnamed(ids.size(), false);
    Result<std::optional<QByteArray>> library = co_await link_.client().getAllPresets();
    if (!self) co_return false;
    if (!library) {
        operationError_(QString::fromStdString(library.error()));
        co_return false;
    }
    if (library->has_value()) {
        // Read on a worker: a large library must not stall the UI thread. The work is made
        // before it is awaited: a temporary inside the awaited expression would be
        // destroyed twice by this compiler.
        QFuture<Shared<std::optional<HeldTexts>>> work = QtConcurrent::run(&presetTextsOfAnswer, std::move(*library.value()));
        library = std::optional<QByteArray>();
        const Shared<std::optional<HeldTexts>> read = co_await work;
        if (!self) co_return false;
        if (!*read) {
            operationError_(QString::fromStdString(read->error()));
            co_return false;
        }
        if (std::optional<HeldTexts>& all = read->value()) {
            // The keys are views into ids, which must stay unchanged while this map is used.
            // emplace keeps the first of two equal ids, so the place of the second stays empty and
            // is fetched on its own.
            std::unordered_map<std::string_view, std::size_t> place;
            for (std::size_t i = 0; i < ids.size(); ++i) place.emplace(ids[i], i);
            // The answer may come in another order than the list: with ids a, b, c and an answer
            // of c, a, it fills places 2 and 0 and leaves 1 unread. Presets that are not listed
            // are passed over, and the first text for a repeated id wins.
            for (std::size_t i = 0; i < all->presets.ids.size(); ++i) {
                const auto at = place.find(all->presets.ids[i]);
                if (at == place.end() || texts[at->second]) continue;
                texts[at->second] = std::move(all->presets.texts[i]);
                unnamed[at->second] = all->unnamed.contains(all->presets.ids[i]);
            }
            // Frees the texts nobody took before the single requests begin.
            all.reset();
        }
    }
    std::vector<std::size_t> unread;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!texts[i]) unread.push_back(i);
    std::optional<std::string> failure;
    // Counts the answers stored so far. An answer carries no index, so the pairing relies on
    // answers arriving in the order of the requests: with unread 1 and 4, the first goes to place
    // 1 and the second to place 4.
    std::size_t taken = 0;
    co_await link::fewAtATime<Result<presets::Json>>(
        unread.size(), [&](std::size_t i) { return link_.client().getPreset(QString::fromStdString(ids[unread[i]])); },
        [&](Result<presets::Json> preset) {
            if (!preset) {
                failure = preset.error();
            } else {
                unnamed[unread[taken]] = !hasTextName(*preset);
                texts[unread[taken++]] = presetText(std::move(preset).value());
            }
            // Turns false at the first failure or once this object is gone, as no further answer
            // would be of use.
            return self && !failure;
        });
    if (!self) co_return false;
    if (failure) {
        operationError_(QString::fromStdString(*failure));
        co_return false;
    }
    // Unsaved edits of the current preset go into the show's copy, not the library's.
    if (model_.currentPresetId() && model_.editorModified()) {
        const QString id = QString::fromStdString(*model_.currentPresetId());
        // The edits are applied to the record as the daemon holds it now, so it is fetched again
        // even if its text was gathered above.
        Result<presets::Json> stored = co_await link_.client().getPreset(id);
        if (!self) co_return false;
        if (!stored) {
            operationError_(QString::fromStdString(stored.error()));
            co_return false;
        }
        const std::string now = services_.clock.isoUtcNow().toStdString();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] != *model_.currentPresetId()) continue;
            presets::Json edited = model_.editedCurrentPreset(*stored, now);
            // Tested again because the edited record replaces the stored one and may differ in its
            // name; it must happen before the move below.
            unnamed[i] = !hasTextName(edited);
            texts[i] = presetText(std::move(edited));
        }
    }
    std::vector<std::string> pieces;
    pieces.reserve(texts.size());
    // Dereferencing relies on the steps above: a place the full answer left empty was fetched
    // singly, and a failed fetch has already returned.
    for (auto& text : texts) pieces.push_back(std::move(*text));
    texts.clear();
    const auto& connection = link_.connection();
    const ShowSettings settings{connection.animationRate(), connection.switcherAddress().trimmed().toStdString()};
    const QString fileName = QString::fromUtf8(kDefaultShowFileName);
    QString savedPath;
    if (bridge_) {
        const auto path = services_.fileDialogs.saveFile(QStringLiteral("Save Show"), fileName,
                                                     showFilter({QString::fromUtf8(kShowExtension)}));
        // A cancelled dialog is no error: the save ends without a message and the flags stay as
        // they were.
        if (!path) co_return false;
        // Written as it is made: the document is never held whole.
        const auto written = services_.textFiles.writeProduced(
            *path, [&](const auto& put) { return writeShowText(settings, pieces, put); });
        if (!written) {
            operationError_(QString::fromStdString(written.error()));
            co_return false;
        }
        if (const auto recorded = recordRecentFile(*path); !recorded) {
            operationError_(QString::fromStdString(recorded.error()));
            co_return false;
        }
        savedPath = *path;
        setShowPath(savedPath);
    } else {
        QByteArray text;
        // The download takes one string, so here the document is gathered whole; this sink accepts
        // every piece.
        writeShowText(settings, pieces, [&text](std::string_view piece) {
            text.append(piece.data(), qsizetype(piece.size()));
            return true;
        });
        const auto downloaded = services_.downloads.download(fileName, QString::fromUtf8(text));
        if (!downloaded) {
            operationError_(QString::fromStdString(downloaded.error()));
            co_return false;
        }
        savedPath = *downloaded;
    }
    // Reached only once the file or download is made. The earlier returns leave these flags alone,
    // so the changes still count as unsaved.
    model_.setEditorModified(false);
    model_.setLibraryModified(false);
    link_.connection().setSettingsModified(false);
    const QString saved = QStringLiteral("Saved ") + QFileInfo(savedPath).fileName();
    const auto asHeld = std::count(unnamed.begin(), unnamed.end(), true);
    if (asHeld == 0)
        emit confirmed(saved);
    else if (asHeld == 1)
        emit said(saved + QStringLiteral(". 1 record without a text name was written as the library holds it."));
    else
        emit said(saved + QStringLiteral(". %1 records without a text name were written as the library holds them.").arg(asHeld));
    co_return true;
}

QCoro::Task<bool> ShowDocument::openShowText(QString text) { co_return co_await openShowUtf8(text.toUtf8()); }

QCoro::Task<bool> ShowDocument::openShowUtf8(QByteArray text) {
    operationError_({});
    QPointer<ShowDocument> self(this);
    // Read on a worker, as the save reads: a large show must not stall the UI thread.
    QFuture<Shared<ShowToLoad>> work = QtConcurrent::run(&showToLoad, std::move(text));
    text = QByteArray();
    const Shared<ShowToLoad> show = co_await work;
    if (!self) co_return false;
    if (!*show) {
        operationError_(QString::fromStdString(show->error()));
        co_return false;
    }
    ShowToLoad& read = show->value();
    // Refused before the first request to the daemon, so a show with such a preset leaves the
    // library as it was.
    if (read.firstArrayPreset) {
        operationError_(QString::fromStdString(link::notARecord(*read.firstArrayPreset).message));
        co_return false;
    }
    Result<link::SummaryRows> library = co_await link_.client().replacePresetsText(std::move(read.presets));
    if (!self) co_return false;
    if (!library) {
        operationError_(QString::fromStdString(library.error()));
        co_return false;
    }
    // The list follows the daemon at once. If the settings fail next, the new presets stay in
    // place and are already shown, while the current preset and the modified flags are untouched.
    link_.setPresetList(std::move(library).value());
    // As read, members this program does not know included: the daemon decides what it keeps.
    Result<link::DaemonSettings> applied = co_await link_.client().putSettingsObject(std::move(read.settings));
    if (!self) co_return false;
    if (!applied) {
        operationError_(QString::fromStdString(applied.error()));
        co_return false;
    }
    auto& connection = link_.connection();
    // Taken from the daemon's answer rather than the file, so the editor shows what is in force. A
    // missing host becomes an empty address.
    connection.setAnimationRate(applied->frameRateHz);
    connection.setSwitcherAddress(applied->atemHost.value_or(QString()));
    // The current preset belonged to the replaced library. It is cleared before the load below, so
    // an empty show ends with none.
    model_.setCurrentPreset(std::nullopt, std::nullopt);
    model_.setEditorModified(false);
    model_.setLibraryModified(false);
    connection.setSettingsModified(false);
    // The outcome of this load does not change the result: the presets and settings are in place,
    // so the show counts as opened.
    if (!link_.presetList().empty())
        co_await presets::loadPreset(model_, link_.client(), QString::fromStdString(link_.presetList().at(0).id),
                                     operationError_, this);
    co_return true;
}

QCoro::Task<> ShowDocument::openShowDialog() {
    // Opening also offers plain json files, while saving offers only the show extension.
    const auto path = services_.fileDialogs.openFile(QStringLiteral("Open Show"),
                                                 showFilter({QString::fromUtf8(kShowExtension), QStringLiteral("json")}));
    if (!path) co_return;
    co_await openShowFile(*path, false);
}

// quiet mutes an unreadable file and a failed recent-file record; what openShowUtf8 finds wrong is
// still reported. path is taken by value because it is needed after the wait, when a caller's
// string may be gone.
QCoro::Task<> ShowDocument::openShowFile(QString path, bool quiet) {
    Result<QByteArray> text = services_.textFiles.readUtf8(path);
    if (!text) {
        if (!quiet) operationError_(QString::fromStdString(text.error()));
        co_return;
    }
    QPointer<ShowDocument> self(this);
    const bool opened = co_await openShowUtf8(std::move(text).value());
    if (!self || !opened) co_return;
    // Set only after a successful open, so a failed one keeps the path of the show before it.
    setShowPath(path);
    if (!bridge_) co_return;
    if (const auto recorded = recordRecentFile(path); !recorded && !quiet)
        operationError_(QString::fromStdString(recorded.error()));
}

// Does nothing when there is no bridge, the shell's request fails or its answer is not a string.
// The open is quiet, so a recent file that can no longer be read brings up no error.
QCoro::Task<> ShowDocument::reopenMostRecentShow() {
    if (!bridge_) co_return;
    const auto latest = bridge_->invoke(platform::command::getMostRecentFile, nullptr);
    if (!latest || !latest->is_string()) co_return;
    co_await openShowFile(QString::fromStdString(latest->get<std::string>()), true);
}

}  // namespace orvane::show
