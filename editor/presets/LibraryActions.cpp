/*
 * Carries out the preset panel's operations against the daemon and brings the preset list and the
 * editor model into line with the replies. The operations are coroutines that clear the operation
 * error, await a request, report a failure through the error slot and otherwise apply the result.
 * Because the object may be destroyed while one is suspended, they hold a weak pointer to alive_
 * and test it after the await, before touching a member. Capture and import share addAndLoad,
 * while rename and delete also keep panel state that is announced by signals.
 */
#include "editor/presets/LibraryActions.h"

#include "core/base/JsonReaders.h"
#include "core/editor/PresetRecords.h"
#include "core/records/PresetFileName.h"
#include "core/records/SummaryRow.h"
#include "editor/link/DaemonLink.h"
#include "editor/presets/RecallCommand.h"
#include "editor/presets/TimeTexts.h"

#include <QDir>
#include <QFileInfo>

namespace orvane::ui::library {

namespace {

using link::Json;

// A preset file larger than this is no preset this program wrote.
constexpr qsizetype kMaxPresetFileChars = 16 * 1024 * 1024;

// motion and the grid members, each when the record has it.
void copyOptionalMembers(link::PresetContent& content, const Json& record) {
    if (auto it = record.find("widescreenGridSubdivisions"); it != record.end())
        content.widescreenGridSubdivisions = wholeNumber(*it);
    if (auto it = record.find("squareGridSubdivisions"); it != record.end())
        content.squareGridSubdivisions = wholeNumber(*it);
    // The type is tested first because get<bool>() throws on a value that is not a boolean; such a
    // value is skipped.
    if (auto it = record.find("squareGrid"); it != record.end() && it->is_boolean())
        content.squareGrid = it->get<bool>();
    if (auto it = record.find("motion"); it != record.end()) content.motion = *it;
}

}  // namespace

LibraryActions::LibraryActions(orvane::presets::EditorModel& model, link::DaemonLink& link,
                               platform::Services services, orvane::presets::OperationErrorSlot operationError,
                               QObject* parent)
    : QObject(parent), model_(model), link_(link), services_(services), operationError_(std::move(operationError)) {
    // Single shot, so one arming leads to at most one expiry.
    deleteTimer_.setSingleShot(true);
    deleteTimer_.setInterval(kDeleteConfirmMs);
    connect(&deleteTimer_, &QTimer::timeout, this, &LibraryActions::expireDeleteConfirmation);
}

// Expires the weak pointers held by suspended operations, which then return without using the
// members.
LibraryActions::~LibraryActions() { alive_.reset(); }

void LibraryActions::stop() { deleteTimer_.stop(); }

void LibraryActions::report(const QString& message) {
    // The slot may be empty, and calling an empty std::function throws.
    if (operationError_) operationError_(message);
}

void LibraryActions::copyRecallCommand(const std::string& id) {
    report(QString());
    const Result<QString> address = link_.client().presetRecallAddress(QString::fromStdString(id));
    if (!address) return report(address.error());
    services_.clipboard.setText(recallCommand(*address));
}

QString LibraryActions::nowText() const { return timeWithSeconds(localTimeOf(services_.clock.isoUtcNow())); }

// Builds the content from the model as it is at the call. Later edits during the request do not
// reach what was sent.
link::PresetContent LibraryActions::editorContent(QString name) const {
    const auto& grid = model_.grid();
    link::PresetContent content;
    content.name = std::move(name);
    content.superSource = orvane::presets::superSourceBlock(model_.state().poses, model_.state().look);
    content.motion = motion::writeMotionSettings(orvane::presets::motionBlock(model_.state()));
    content.widescreenGridSubdivisions = grid.widescreenGridSubdivisions;
    content.squareGridSubdivisions = grid.squareGridSubdivisions;
    content.squareGrid = grid.squareGrid;
    return content;
}

// Stores the editor's present content as a new preset. The editor already shows that content, so
// the model is only bound to the new id and nothing is loaded back, unlike capture and import.
QCoro::Task<> LibraryActions::newPreset() {
    std::weak_ptr<int> alive = alive_;
    report(QString());
    const Result<Json> summary = co_await link_.client().createPreset(editorContent(QStringLiteral("Layout ") + nowText()));
    if (alive.expired()) co_return;
    if (!summary) co_return report(summary.error());
    auto row = records::readSummaryRow(*summary);
    if (!row) co_return report(row.error());
    // The id and name are read here before the next line moves the row into the list.
    model_.presetCreated(row->id, row->name);
    link_.presetList().prepend(std::move(row).value());
}

// Sends only a name, the grid settings and the SuperSource id, not the editor's layout. The stored
// preset therefore has to be loaded afterwards, which addAndLoad does.
QCoro::Task<> LibraryActions::capture() {
    std::weak_ptr<int> alive = alive_;
    report(QString());
    const auto& grid = model_.grid();
    link::CaptureRequest request{QStringLiteral("Captured ") + nowText(), grid.widescreenGridSubdivisions,
                                 grid.squareGridSubdivisions, grid.squareGrid,
                                 link_.connection().superSourceIdToSend()};
    Result<Json> summary = co_await link_.client().capturePreset(std::move(request));
    if (alive.expired()) co_return;
    co_await addAndLoad(std::move(summary));
}

// Puts the new preset at the top of the list, then loads it into the editor. No alive check is
// needed: nothing suspends before load, and no member is used after it.
QCoro::Task<> LibraryActions::addAndLoad(Result<Json> summary) {
    if (!summary) co_return report(summary.error());
    auto row = records::readSummaryRow(*summary);
    if (!row) co_return report(row.error());
    // Copied out first, because the row is moved into the list on the next line.
    const QString id = QString::fromStdString(row->id);
    link_.presetList().prepend(std::move(row).value());
    model_.presetAdded();
    co_await load(id);
}

QCoro::Task<> LibraryActions::importFile() {
    const auto path = services_.fileDialogs.openFile(QStringLiteral("Import preset"),
                                                     platform::FileFilter{QStringLiteral("JSON files"), {QStringLiteral("json")}});
    // Leaving here before report() keeps an earlier error message on display when no file was
    // chosen.
    if (!path) co_return;
    report(QString());
    const Result<QString> text = services_.textFiles.readText(*path);
    if (!text) co_return report(text.error());
    co_await importText(*text);
}

QCoro::Task<> LibraryActions::importText(QString text) {
    std::weak_ptr<int> alive = alive_;
    report(QString());
    // Counted in UTF-16 units before parsing: a text of exactly 16,777,216 passes, one more is
    // refused.
    if (text.size() > kMaxPresetFileChars) co_return report(kNotAPresetFile);
    Result<Json> parsed = parseJson(text.toStdString());
    if (!parsed) co_return report(parsed.error());
    const Json record = std::move(parsed).value();
    const auto name = record.is_object() ? record.find("name") : record.end();
    // The tests run left to right, so name is dereferenced only when the record is an object that
    // has it. superSource only has to be present; its content is not examined here.
    if (!record.is_object() || name == record.end() || !name->is_string() || !record.contains("superSource"))
        co_return report(kNotAPresetFile);
    link::PresetContent content;
    content.name = QString::fromStdString(name->get<std::string>());
    content.superSource = record.at("superSource");
    copyOptionalMembers(content, record);
    // Built before content is moved into the request, which may leave its name empty.
    const QString imported = QStringLiteral("Imported ") + content.name;
    Result<Json> summary = co_await link_.client().createPreset(std::move(content));
    if (alive.expired()) co_return;
    // Read before summary is moved on. It tells whether the create request succeeded, not whether
    // the load that follows did.
    const bool stored = summary.ok();
    co_await addAndLoad(std::move(summary));
    // Tested a second time because addAndLoad suspends again while the preset loads.
    if (stored && !alive.expired()) emit confirmed(imported);
}

QCoro::Task<> LibraryActions::updateCurrent() {
    const auto id = model_.currentPresetId();
    if (!id) co_return;
    std::weak_ptr<int> alive = alive_;
    report(QString());
    const QString name = QString::fromStdString(model_.currentPresetName().value_or("Untitled preset"));
    const Result<Json> summary =
        co_await link_.client().updatePreset(QString::fromStdString(*id), editorContent(name));
    if (alive.expired()) co_return;
    if (!summary) co_return report(summary.error());
    auto row = records::readSummaryRow(*summary);
    if (!row) co_return report(row.error());
    link_.presetList().replace(std::move(row).value());
    model_.presetUpdated();
}

QCoro::Task<> LibraryActions::exportCurrent() {
    const auto id = model_.currentPresetId();
    if (!id) co_return;
    std::weak_ptr<int> alive = alive_;
    report(QString());
    const Result<Json> record = co_await link_.client().getPreset(QString::fromStdString(*id));
    if (alive.expired()) co_return;
    if (!record) co_return report(record.error());
    const auto name = record->find("name");
    // A record whose name is absent or not a string passes an empty string on, and presetFileName
    // settles what the file is called.
    const std::string fileName =
        records::presetFileName(name != record->end() && name->is_string() ? name->get<std::string>() : std::string());
    // Indents by two spaces and keeps non-ASCII characters as they are. With the replace handler,
    // invalid UTF-8 becomes a replacement character, where the default handler would throw.
    const std::string text = record->dump(2, ' ', false, Json::error_handler_t::replace);
    const Result<QString> written =
        services_.downloads.download(QString::fromStdString(fileName), QString::fromStdString(text));
    if (!written) co_return report(written.error());
    const QFileInfo file(*written);
    // Both parts come from the path actually written, so one ending in Downloads/Wide.json gives
    // "Exported Wide.json to Downloads". Passing both to one arg() call keeps a "%2" inside a file
    // name from being filled in.
    emit confirmed(QStringLiteral("Exported %1 to %2").arg(file.fileName(), file.dir().dirName()));
}

QCoro::Task<> LibraryActions::load(QString id) {
    // loadPreset watches this object itself through the owner argument, so no alive pointer is
    // taken here.
    co_await orvane::presets::loadPreset(model_, link_.client(), std::move(id), operationError_, this);
}

void LibraryActions::startRename(const std::string& id) {
    const int row = link_.presetList().indexOf(id);
    // The preset may have left the list since the row was drawn; then no rename starts.
    if (row < 0) return;
    renamingId_ = id;
    renameText_ = QString::fromStdString(link_.presetList().at(row).name);
    emit renameChanged();
}

void LibraryActions::cancelRename() {
    if (!renamingId_ && renameText_.isEmpty()) return;
    renamingId_.reset();
    renameText_.clear();
    emit renameChanged();
}

// Takes two requests: the stored record is fetched, then sent back with the new name. If either
// fails, the rename stays open with its text, so the operator can try again.
QCoro::Task<> LibraryActions::commitRename() {
    if (!renamingId_) co_return;
    const QString name = renameText_.trimmed();
    if (name.isEmpty()) co_return;
    // A copy, since renamingId_ may change or be cleared while the requests run.
    const std::string id = *renamingId_;
    std::weak_ptr<int> alive = alive_;
    report(QString());
    const Result<Json> stored = co_await link_.client().getPreset(QString::fromStdString(id));
    if (alive.expired()) co_return;
    if (!stored) co_return report(stored.error());
    // The stored layout goes back unchanged: a rename never stores the editor's edits.
    link::PresetContent content;
    content.name = name;
    if (auto ss = stored->find("superSource"); ss != stored->end()) content.superSource = *ss;
    copyOptionalMembers(content, *stored);
    const Result<Json> summary = co_await link_.client().updatePreset(QString::fromStdString(id), std::move(content));
    if (alive.expired()) co_return;
    if (!summary) co_return report(summary.error());
    auto row = records::readSummaryRow(*summary);
    if (!row) co_return report(row.error());
    link_.presetList().replace(std::move(row).value());
    model_.presetRenamed(id, name.toStdString());
    // If the operator began renaming another preset meanwhile, that rename stays open.
    if (renamingId_ == id) cancelRename();
}

// Pressing A arms A, pressing B then arms B instead, and pressing B again within 3000 ms deletes
// B. The id is taken by value, so clearing pendingDeleteId_ cannot change it.
QCoro::Task<> LibraryActions::deleteWithConfirmation(std::string id) {
    if (pendingDeleteId_ == id) {
        deleteTimer_.stop();
        // Disarmed before the request starts, so a further press during the wait arms the row anew
        // and does not send a second delete.
        setPendingDelete(std::nullopt);
        co_await deletePreset(std::move(id));
        co_return;
    }
    setPendingDelete(id);
    // start() restarts a running timer, so a newly armed row gets the full time and not the rest
    // of the previous row's.
    deleteTimer_.start();
}

void LibraryActions::expireDeleteConfirmation() {
    // The timer restarts with every arming press, so when it fires it names the armed row.
    setPendingDelete(std::nullopt);
}

void LibraryActions::setPendingDelete(std::optional<std::string> id) {
    if (pendingDeleteId_ == id) return;
    pendingDeleteId_ = std::move(id);
    emit pendingDeleteChanged();
}

QCoro::Task<> LibraryActions::deletePreset(std::string id) {
    std::weak_ptr<int> alive = alive_;
    report(QString());
    const Result<void> deleted = co_await link_.client().deletePreset(QString::fromStdString(id));
    if (alive.expired()) co_return;
    if (!deleted) co_return report(deleted.error());
    // Only after the daemon has deleted the preset are the open rename, the list row and the
    // model's binding dealt with; a failure leaves all three alone.
    if (renamingId_ == id) cancelRename();
    link_.presetList().remove(id);
    model_.presetDeleted(id);
}

}  // namespace orvane::ui::library
