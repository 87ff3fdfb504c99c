#pragma once

// The editor's only way to the daemon: one asynchronous operation per endpoint. Each
// sends one request on the UI thread's event loop and resumes there with the record the
// editor needs or the operator's message. When no HTTP answer arrives at all, the preset
// operations fall back on the offline store and getStatus on the offline status.

#include "editor/link/DaemonRecords.h"
#include "editor/link/OfflinePresetStore.h"
#include "core/base/Result.h"
#include "core/records/SummaryRow.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvane::link {

using SummaryRows = std::vector<records::SummaryRow>;

inline const QString kDefaultDaemonAddress = QStringLiteral("http://127.0.0.1:8090");

// How every failure to reach the daemon begins; such a message is out of date as soon as
// the daemon answers again.
inline constexpr const char* kUnreachable = "Cannot reach the daemon";
bool isUnreachableMessage(const QString& message);

// The presets of getAllPresets' answer, each checked as getPreset checks one. Nothing when
// it holds an older daemon's summaries instead: the caller reads the presets one by one.
Result<std::optional<Json>> readAllPresets(const QByteArray& answer);

struct DaemonLimits {
    // A daemon that has not taken the whole request within this long cannot be reached.
    // Once it has, its answer is awaited however long it takes: a live recall answers when
    // it ends, and a write it applied must not be taken for a failure.
    int reachMs = 3000;
    // The two status reads that polling makes (they change nothing) count as unanswered
    // after this long without a transfer, so a hung daemon reads like a stopped one
    // instead of stalling polling forever.
    int statusMs = 5000;
    // A larger answer is refused rather than held in memory.
    qint64 maxAnswerBytes = 64 * 1024 * 1024;
};

class DaemonClient {
public:
    // `network` lets tests watch the traffic; the client makes its own when null. A
    // network given stays the caller's and must outlive the client.
    explicit DaemonClient(OfflinePresetStore& offline, QString baseAddress = kDefaultDaemonAddress,
                          DaemonLimits limits = {}, QNetworkAccessManager* network = nullptr);
    ~DaemonClient();
    DaemonClient(const DaemonClient&) = delete;
    DaemonClient& operator=(const DaemonClient&) = delete;

    const QString& baseAddress() const { return baseAddress_; }
    // The full address that recalls the stored preset `id` (POST with a live flag), for
    // callers outside the editor such as a control panel.
    Result<QString> presetRecallAddress(const QString& id) const;

    // What a preset operation does when the daemon cannot be reached.
    enum class WhenUnreachable { UseOfflineStore, Fail };
    QCoro::Task<Result<DaemonStatus>> getStatus();
    QCoro::Task<Result<CompanionStatus>> getCompanionStatus();
    QCoro::Task<Result<DaemonSettings>> getSettings();
    QCoro::Task<Result<DaemonSettings>> putSettings(DaemonSettings settings);
    // The settings object sent as it stands, every member included (a show's settings).
    QCoro::Task<Result<DaemonSettings>> putSettingsObject(Json settings);
    // Summaries of the library now in force, in the order of the presets given.
    QCoro::Task<Result<Json>> replacePresets(Json presets,
                                             WhenUnreachable unreachable = WhenUnreachable::UseOfflineStore);
    // The same with the presets as one compact JSON array of records, sent as it is: a
    // large library read from a file goes out without being built into values, and its
    // summaries come back as rows, read on a worker thread.
    QCoro::Task<Result<SummaryRows>> replacePresetsText(std::string presetsArray,
                                                        WhenUnreachable unreachable = WhenUnreachable::UseOfflineStore);
    QCoro::Task<Result<DaemonStatus>> connectSwitcher(QString host);
    QCoro::Task<Result<Json>> listPresets(WhenUnreachable unreachable = WhenUnreachable::UseOfflineStore);
    // The same list as small rows. Reading the answer, or the offline store's entry, into
    // rows runs on a worker thread, so a large library never stalls the UI thread. When
    // given, `fromOfflineStore` (which must outlive the operation) tells whether the rows
    // came from the offline store because the daemon could not be reached.
    QCoro::Task<Result<SummaryRows>> listPresetRows(bool* fromOfflineStore = nullptr);
    QCoro::Task<Result<SwitcherState>> getState();
    QCoro::Task<Result<Json>> getPreset(QString id);
    // Every stored preset in full, in library order, in one request: the answer's body as
    // it came, for readAllPresets or a faster reader of the caller's. Nothing when this
    // daemon cannot give them so (an older one answers 400 or 404; the library is too
    // large for one answer): the caller then reads them one by one with getPreset, which
    // also reads the offline store when the daemon cannot be reached.
    QCoro::Task<Result<std::optional<QByteArray>>> getAllPresets();
    QCoro::Task<Result<Json>> createPreset(PresetContent content,
                                           WhenUnreachable unreachable = WhenUnreachable::UseOfflineStore);
    QCoro::Task<Result<Json>> updatePreset(QString id, PresetContent content);
    QCoro::Task<Result<void>> deletePreset(QString id,
                                           WhenUnreachable unreachable = WhenUnreachable::UseOfflineStore);
    // A refusal with 409 (no switcher, a source the switcher refuses) reads as the daemon's
    // error text; any other failing status as "Daemon returned" and the status.
    QCoro::Task<Result<RecallResult>> recallLayout(RecallRequest request);
    QCoro::Task<Result<Json>> capturePreset(CaptureRequest request);

    // Ends every request under way and refuses new ones: each suspended operation resumes
    // at once with the closed link's error. The destructor closes the client too.
    void close();

    // Stands in for the daemon's status while it cannot be reached; marked offline.
    DaemonStatus offlineStatus() const;

    // One exchange with the daemon: an HTTP status with its body, or no answer at all.
    struct Answer {
        // Http: a status arrived, whatever became of the body after it. Unusable: an
        // answer too large to read.
        enum class Kind { Http, Transport, Unusable, Closed };
        Kind kind = Kind::Transport;
        int status = 0;
        QByteArray body;
        bool cutOff = false;  // the connection broke before the whole body came
        std::string error;    // what went wrong when there is no usable answer or body
        bool transport() const { return kind == Kind::Transport; }
        bool success() const { return kind == Kind::Http && status >= 200 && status <= 299; }
    };

private:
    enum class Verb { Get, Put, Post, Delete };
    // `stallMs`: give up after this long without a transfer; 0 waits for the answer.
    QCoro::Task<Answer> send(Verb verb, QString path, std::optional<Json> body, int stallMs = 0);
    // The same with the body already written as JSON text.
    QCoro::Task<Answer> sendText(Verb verb, QString path, std::optional<QByteArray> body, int stallMs = 0);
    QCoro::Task<Result<Json>> replaceByRebuilding(Json presets);
    // The bulk replace sent: the daemon's successful answer, or the summaries of the library
    // now in force when the offline store or an older daemon's per-preset requests took it.
    using Replaced = std::variant<Answer, Json>;
    QCoro::Task<Result<Replaced>> sendReplace(std::string presetsArray, WhenUnreachable unreachable);

    OfflinePresetStore& offline_;
    QString baseAddress_;
    DaemonLimits limits_;
    std::unique_ptr<QNetworkAccessManager> ownNetwork_;
    QNetworkAccessManager* network_;
    // Expires when the client is closed; suspended operations check it on resuming.
    std::set<QNetworkReply*> pending_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orvane::link
