#include "editor/show/ShowDocument.h"

#include "core/show/Show.h"
#include "editor/link/FewAtATime.h"
#include "editor/presets/LoadPreset.h"

#include <QFileInfo>
#include <QPointer>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane::show {

namespace {

platform::FileFilter showFilter(QStringList extensions) {
    return {QString::fromUtf8(kShowFilterName), std::move(extensions)};
}

}  // namespace

ShowDocument::ShowDocument(presets::EditorModel& model, link::DaemonLink& link, platform::Services services,
                           platform::ShellBridge* bridge, MessageSlot operationError, QObject* parent)
    : QObject(parent), model_(model), link_(link), services_(services), bridge_(bridge),
      operationError_(std::move(operationError)) {
    if (!bridge_) return;
    const auto subscribe = [this](std::string_view event, platform::ShellBridge::Handler handler) {
        if (const auto id = bridge_->listen(event, std::move(handler))) subscriptions_.push_back(*id);
    };
    subscribe(platform::event::menuOpenShow, [this](const nlohmann::json&) { openShowDialog(); });
    subscribe(platform::event::menuSaveShow, [this](const nlohmann::json&) { saveShow(); });
    subscribe(platform::event::menuOpenRecent, [this](const nlohmann::json& path) {
        if (path.is_string()) openShowFile(QString::fromStdString(path.get<std::string>()), false);
    });
}

ShowDocument::~ShowDocument() {
    if (bridge_)
        for (int id : subscriptions_) bridge_->unlisten(id);
}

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
    // Every stored preset in list order: the whole library in one request, and one request
    // each (a few under way at a time) for what that did not give: everything from a
    // daemon that cannot answer it, a listed preset the library no longer holds.
    std::vector<QString> ids;
    ids.reserve(std::size_t(link_.presetList().size()));
    for (const auto& row : link_.presetList().rows()) ids.push_back(QString::fromStdString(row.id));
    std::vector<nlohmann::ordered_json> presets(ids.size());
    Result<std::optional<presets::Json>> library = co_await link_.client().getAllPresets();
    if (!self) co_return false;
    if (!library) {
        operationError_(QString::fromStdString(library.error()));
        co_return false;
    }
    std::vector<std::size_t> unread;
    if (std::optional<presets::Json>& all = library.value()) {
        std::unordered_map<std::string, std::size_t> place;
        for (std::size_t i = 0; i < ids.size(); ++i) place.emplace(ids[i].toStdString(), i);
        for (auto& preset : *all) {
            const auto at = place.find(preset.value("id", std::string()));
            if (at != place.end() && presets[at->second].is_null()) presets[at->second] = std::move(preset);
        }
        all.reset();
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (presets[i].is_null()) unread.push_back(i);
    std::optional<std::string> failure;
    std::size_t taken = 0;
    co_await link::fewAtATime<Result<presets::Json>>(
        unread.size(), [&](std::size_t i) { return link_.client().getPreset(ids[unread[i]]); },
        [&](Result<presets::Json> preset) {
            if (!preset) failure = preset.error();
            else presets[unread[taken++]] = std::move(*preset);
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
        Result<presets::Json> stored = co_await link_.client().getPreset(id);
        if (!self) co_return false;
        if (!stored) {
            operationError_(QString::fromStdString(stored.error()));
            co_return false;
        }
        const std::string now = services_.clock.isoUtcNow().toStdString();
        for (auto& preset : presets)
            if (preset.value("id", std::string()) == *model_.currentPresetId())
                preset = model_.editedCurrentPreset(*stored, now);
    }
    const auto& connection = link_.connection();
    const std::string text = writeShow({connection.animationRate(), connection.switcherAddress().trimmed().toStdString()},
                                       std::move(presets));
    const QString fileName = QString::fromUtf8(kDefaultShowFileName);
    QString savedPath;
    if (bridge_) {
        const auto path = services_.fileDialogs.saveFile(QStringLiteral("Save Show"), fileName,
                                                     showFilter({QString::fromUtf8(kShowExtension)}));
        if (!path) co_return false;
        if (const auto written = services_.textFiles.writeText(*path, QString::fromStdString(text)); !written) {
            operationError_(QString::fromStdString(written.error()));
            co_return false;
        }
        if (const auto recorded = recordRecentFile(*path); !recorded) {
            operationError_(QString::fromStdString(recorded.error()));
            co_return false;
        }
        savedPath = *path;
        setShowPath(savedPath);
    } else if (const auto downloaded = services_.downloads.download(fileName, QString::fromStdString(text));
               !downloaded) {
        operationError_(QString::fromStdString(downloaded.error()));
        co_return false;
    } else {
        savedPath = *downloaded;
    }
    model_.setEditorModified(false);
    model_.setLibraryModified(false);
    link_.connection().setSettingsModified(false);
    emit confirmed(QStringLiteral("Saved ") + QFileInfo(savedPath).fileName());
    co_return true;
}

QCoro::Task<bool> ShowDocument::openShowText(QString text) {
    operationError_({});
    QPointer<ShowDocument> self(this);
    const Result<Show> show = readShow(text.toStdString());
    if (!show) {
        operationError_(QString::fromStdString(show.error()));
        co_return false;
    }
    Result<presets::Json> library = co_await link_.client().replacePresets(show->presets());
    if (!self) co_return false;
    if (!library) {
        operationError_(QString::fromStdString(library.error()));
        co_return false;
    }
    link_.setPresetList(*library);
    // As read, members this program does not know included: the daemon decides what it keeps.
    Result<link::DaemonSettings> applied = co_await link_.client().putSettingsObject(show->settings());
    if (!self) co_return false;
    if (!applied) {
        operationError_(QString::fromStdString(applied.error()));
        co_return false;
    }
    auto& connection = link_.connection();
    connection.setAnimationRate(applied->frameRateHz);
    connection.setSwitcherAddress(applied->atemHost.value_or(QString()));
    model_.setCurrentPreset(std::nullopt, std::nullopt);
    model_.setEditorModified(false);
    model_.setLibraryModified(false);
    connection.setSettingsModified(false);
    if (!link_.presetList().empty())
        co_await presets::loadPreset(model_, link_.client(), QString::fromStdString(link_.presetList().at(0).id),
                                     operationError_, this);
    co_return true;
}

QCoro::Task<> ShowDocument::openShowDialog() {
    const auto path = services_.fileDialogs.openFile(QStringLiteral("Open Show"),
                                                 showFilter({QString::fromUtf8(kShowExtension), QStringLiteral("json")}));
    if (!path) co_return;
    co_await openShowFile(*path, false);
}

QCoro::Task<> ShowDocument::openShowFile(QString path, bool quiet) {
    const Result<QString> text = services_.textFiles.readText(path);
    if (!text) {
        if (!quiet) operationError_(QString::fromStdString(text.error()));
        co_return;
    }
    QPointer<ShowDocument> self(this);
    const bool opened = co_await openShowText(*text);
    if (!self || !opened) co_return;
    setShowPath(path);
    if (!bridge_) co_return;
    if (const auto recorded = recordRecentFile(path); !recorded && !quiet)
        operationError_(QString::fromStdString(recorded.error()));
}

QCoro::Task<> ShowDocument::reopenMostRecentShow() {
    if (!bridge_) co_return;
    const auto latest = bridge_->invoke(platform::command::getMostRecentFile, nullptr);
    if (!latest || !latest->is_string()) co_return;
    co_await openShowFile(QString::fromStdString(latest->get<std::string>()), true);
}

}  // namespace orvane::show
