/*
 * Builds the editor's panels and wires them to one model, one daemon link and one set of error
 * slots. Panels change the model directly, while failures arrive in the error slots and news in
 * the frame's message area. The constructor makes only what can exist without a window; start()
 * makes the rest, in an order where each step may use what earlier ones created. Signals from the
 * link are connected before the link is started. Work that waits, such as saving from the close
 * prompt, checks on resuming that the editor and the request still stand.
 */
#include "editor/ui/Editor.h"

#include "editor/presets/ApplyAction.h"
#include "editor/presets/LibraryActions.h"
#include "editor/ui/ClosePrompt.h"
#include "editor/ui/UpdateChecker.h"
#include "editor/ui/UpdateNotice.h"
#include "editor/ui/MessageArea.h"
#include "editor/ui/ConnectionBar.h"
#include "editor/ui/FirstFrame.h"
#include "editor/link/DaemonLink.h"
#include "editor/ui/KeyHandler.h"
#include "editor/ui/MainFrame.h"
#include "editor/ui/canvas/CanvasPreview.h"
#include "editor/ui/canvas/CanvasView.h"
#include "editor/ui/canvas/GridControls.h"
#include "editor/ui/canvas/HistoryButtons.h"
#include "editor/ui/canvas/TransitionControls.h"
#include "editor/ui/canvas/OnAirFrame.h"
#include "editor/ui/canvas/SuperSourceChooser.h"
#include "editor/ui/inspector/Inspector.h"
#include "editor/show/ExitFlow.h"
#include "editor/show/ShowDocument.h"
#include "editor/show/ShowModified.h"
#include "editor/presets/PresetPanel.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace orvane::ui {

// Members are initialised in the order the header declares them, not the order written here. The
// frame takes the error slots and the apply action takes the model and the link, so those must
// stay declared above them.
Editor::Editor(platform::Services services, QString daemonAddress, QString updateServer)
    : services_(services),
      updateServer_(std::move(updateServer)),
      daemonLink_(std::make_unique<link::DaemonLink>(services_, std::move(daemonAddress))),
      frame_(new MainFrame(errors_)),
      apply_(new ApplyAction(model_, daemonLink_->client(), daemonLink_->connection(), errors_, this)) {
    auto& connection = daemonLink_->connection();
    frame_->setConnectionBar(new ConnectionBar(connection));
    connect(&connection, &link::ConnectionController::settingsErrorChanged, &errors_,
            &ErrorSlots::setSettingsError);
    // Dismissing the errors empties the connection's message too, so it can show again.
    connect(&errors_, &ErrorSlots::changed, this, [this] {
        // This runs on changes to the other slots too, so the check keeps a settings error that is
        // still shown.
        if (errors_.settingsError().isEmpty()) daemonLink_->connection().clearSettingsError();
    });
    // An operation that failed only because the daemon was away says nothing true once it answers.
    connect(&connection, &link::ConnectionController::daemonAnswered, this, [this] {
        // Only an unreachable message is cleared. An operation error with another cause stays
        // until it is replaced or dismissed.
        if (link::isUnreachableMessage(errors_.operationError())) errors_.setOperationError({});
    });
    // The link's news goes to the message area under the canvas.
    MessageArea* messages = frame_->messageArea();
    connect(&connection, &link::ConnectionController::message, messages, &MessageArea::say);
    connect(daemonLink_.get(), &link::DaemonLink::message, messages, &MessageArea::say);
    connect(daemonLink_.get(), &link::DaemonLink::operationFailed, &errors_, &ErrorSlots::setOperationError);
    // A preset made offline keeps being the one edited once the daemon holds it.
    connect(daemonLink_.get(), &link::DaemonLink::presetIdChanged, this, [this](const QString& from, const QString& to) {
        // Only the id is swapped and the name stays. If another preset has become current in the
        // meantime, the model is left alone.
        if (model_.currentPresetId() == from.toStdString())
            model_.setCurrentPreset(to.toStdString(), model_.currentPresetName());
    });
}

Editor::~Editor() {
    // Tear-down: the link stops first, while the editor is whole. What waited on the daemon
    // resumes here rather than while the link or the parts using it are destroyed.
    daemonLink_->shutdown();
}

void Editor::setDaemonStarter(platform::DaemonStarter* starter) {
    daemonLink_->connection().setDaemonStarter(starter);
}

// The exit flow must exist before createClosePrompt() connects to it, and the canvas before the
// key handler and tab chain are set up around it. A null window is accepted: the inspector is then
// built whole and no focus is moved.
void Editor::start(QWidget* window, platform::ShellBridge* bridge, bool openClosePrompt) {
    // The callback compares the show when the exit flow asks, so it sees the edits made up to that
    // moment rather than the state at start.
    exitFlow_ = new show::ExitFlow(bridge, window, [this] {
        return show::showModified(model_, daemonLink_->connection());
    }, this);
    showDocument_ = new show::ShowDocument(model_, *daemonLink_, services_, bridge,
                                           [this](const QString& message) { errors_.setOperationError(message); }, this);
    connect(showDocument_, &show::ShowDocument::confirmed, frame_->messageArea(), &MessageArea::confirm);
    connect(showDocument_, &show::ShowDocument::said, frame_->messageArea(), &MessageArea::say);
    createClosePrompt(window);
    if (!bridge && openClosePrompt) exitFlow_->openPrompt();
    // Connected before the link starts, so the first read of settings and presets cannot be
    // missed. In browser mode no show is reopened.
    if (bridge)
        connect(daemonLink_.get(), &link::DaemonLink::settingsAndPresetsRead, showDocument_,
                [this] { showDocument_->reopenMostRecentShow(); });
    daemonLink_->start();
    if (bridge) createUpdateChecker(*bridge);
    // The key handler acts only while a box is selected, so choosing the first one here lets the
    // arrow keys work straight away.
    model_.selectBox(0);
    createCanvas();
    createInspector(window);
    createPresetPanel();
    new KeyHandler(
        window, KeyTargets{[this] { return model_.hasSelection(); }, [this] { model_.undo(); },
                           [this] { model_.redo(); },
                           [this](int dx, int dy) { model_.nudgeSelectedBox(dx, dy); }},
        this);
    // The chain covers the controls that exist now, so this comes after the panels are made.
    // createInspector() runs it again for the controls it adds later.
    frame_->orderTabs();
    // No control holds the focus at start, so the first arrow key nudges the selected box
    // rather than stepping through the box tabs; Tab enters the controls from the top.
    if (window) window->setFocus(Qt::OtherFocusReason);
}

// Links the prompt's three answers to the exit flow. Don't save and a successful save share one
// path onward, while cancel only closes the prompt.
void Editor::createClosePrompt(QWidget* window) {
    auto* prompt = new ClosePrompt(window);
    connect(exitFlow_, &show::ExitFlow::promptRequested, prompt, [prompt] { prompt->setOpen(true); });
    // The kind of exit is read after dismissPrompt(), so this relies on that call leaving the
    // pending exit in place.
    const auto proceed = [this, prompt] {
        prompt->setOpen(false);
        exitFlow_->dismissPrompt();
        if (exitFlow_->pendingExit() == show::ExitKind::Quit)
            exitFlow_->continueQuit();
        else
            exitFlow_->continueClose();
    };
    connect(prompt, &ClosePrompt::dontSaveChosen, this, proceed);
    // The save suspends this handler and returns to the event loop, so the user can answer the
    // prompt again or the editor can go away before it resumes.
    connect(prompt, &ClosePrompt::saveChosen, this, [this, proceed]() -> QCoro::Task<> {
        errors_.setClosePromptError({});
        QPointer<Editor> self(this);
        // The round is noted before the wait and compared after it. With 4 noted here and 5 found
        // afterwards, the save's outcome no longer drives the prompt.
        const int round = exitFlow_->promptRound();
        // After this line the guard must be tested before any member is touched, which is why it
        // comes first in the condition below.
        const bool saved = co_await showDocument_->saveShow();
        // Cancel while the save ran: the save stands, the close or quit does not.
        if (!self || exitFlow_->promptRound() != round) co_return;
        if (saved)
            proceed();
        else
            // A cancelled save dialog leaves both empty and the prompt open.
            errors_.setClosePromptError(errors_.operationError());
    });
    connect(prompt, &ClosePrompt::cancelChosen, this, [this, prompt] {
        prompt->setOpen(false);
        exitFlow_->dismissPrompt();
    });
}

void Editor::createUpdateChecker(platform::ShellBridge& bridge) {
    auto* checker = updateChecker_ = new UpdateChecker(bridge, services_.manifestFetcher, services_.urlOpener, updateServer_, this);
    UpdateNotice* notice = frame_->updateNotice();
    // The notice is the connection's context, so the handler stops with it. Every state change
    // passes the whole state again, with empty strings for a missing version or message.
    connect(checker, &UpdateChecker::stateChanged, notice, [checker, notice] {
        const UpdateState& state = checker->state();
        const QString version = QString::fromStdString(state.newerVersion.value_or(""));
        // The sentence is passed in two pieces, and the version goes into the second: for version
        // 2.1 it reads "Orvane 2.1." with the full stop included.
        notice->show({version, QString::fromStdString(state.message.value_or("")), state.dismissed},
                     QStringLiteral("An update is available. Download "),
                     QStringLiteral("Orvane ") + version + QLatin1Char('.'));
    });
    connect(notice, &UpdateNotice::dismissRequested, checker, &UpdateChecker::dismiss);
    connect(notice, &UpdateNotice::downloadRequested, checker, &UpdateChecker::openDownloadPage);
}

// Without a shell no checker was made, so the call does nothing in browser mode or before start().
void Editor::checkForUpdatesAtStart() {
    if (updateChecker_) updateChecker_->checkForUpdates(false);
}

void Editor::createCanvas() {
    canvas_ = new canvas::CanvasView(model_);
    auto& connection = daemonLink_->connection();
    // The label is looked up on each call, so after the inputs change a refresh of the canvas is
    // enough to show the new names.
    canvas_->setSourceNamer([&connection](int source) { return connection.sourceLabel(source).toStdString(); });
    connect(&connection, &link::ConnectionController::inputsChanged, canvas_,
            [this] { canvas_->refreshCanvas(); });
    // The preview must be made before the transition controls below, which take it by reference.
    // Its callback reads the model and the chosen SuperSource at each call, so neither is fixed
    // here.
    preview_ = new canvas::CanvasPreview(
        *canvas_, model_, services_.clock, [this] {
            const presets::EditorState& state = model_.state();
            // The last argument is true as soon as either art or border is on: art off with border
            // on still gives true.
            return daemonLink_->superSourceState(daemonLink_->connection().chosenSuperSource(),
                                                 state.look.art || state.look.border);
        },
        [this](const QString& message) { errors_.setOperationError(message); }, canvas_);
    preview_->setSuperSourceChoice([&connection] { return connection.chosenSuperSource(); });
    // Each part is made in its place, in reading order (the order made is the order read): moved
    // there later, it would go through the theme's sheet again.
    QWidget* header = frame_->canvasHeader();
    auto* history = new canvas::HistoryButtons(model_, header);
    auto* grid = new canvas::GridControls(model_, header);
    auto* actions = new canvas::TransitionControls(model_, *preview_, *apply_, connection, header);
    auto* onAir = new canvas::OnAirFrame(frame_->canvasPanel(), header);
    auto* superSource = new canvas::SuperSourceChooser(connection, header);
    frame_->setCanvasHeader(history, grid, actions, onAir->tag(), superSource);
    frame_->setCanvas(canvas_);
    // One event feeds both users: the frame gets the full on-air record, while the apply action is
    // told only about program.
    connect(&daemonLink_->events(), &link::DaemonEvents::onAirChanged, onAir, [this, onAir](const link::SuperSourceOnAir& where) {
        onAir->setOnAir(where);
        apply_->setOnAir(where.onProgram);
    });
}

void Editor::createInspector(QWidget* window) {
    using inspector::Inspector;
    // With a window, art and border wait for the first frame. Without one there is no frame to
    // wait for, so they are built at once.
    auto* inspector = new Inspector(model_, frame_->inspectorLayout()->parentWidget(),
                                    window ? Inspector::ArtAndBorder::Later : Inspector::ArtAndBorder::Now);
    // The inspector is the context, so if it is destroyed before the first frame the callback
    // never touches it.
    if (window)
        runAfterFirstFrame(*window, *inspector, [this, inspector] {
            inspector->buildArtAndBorder();
            frame_->orderTabs();
        });
    auto& connection = daemonLink_->connection();
    // Fills in the sources known now; the connection below repeats this whenever the inputs
    // change.
    inspector->setSources(connection.sourceList());
    connect(&connection, &link::ConnectionController::inputsChanged, inspector,
            [inspector, &connection] { inspector->setSources(connection.sourceList()); });
    frame_->inspectorLayout()->addWidget(inspector);
}

void Editor::createPresetPanel() {
    QVBoxLayout* layout = frame_->presetPanelLayout();
    presetPanel_ = new library::PresetPanel(model_, *daemonLink_, services_,
                                            [this](const QString& message) { errors_.setOperationError(message); },
                                            layout->parentWidget());
    // The list spans the panel's whole width; the panel keeps the side margins for the rest.
    const QMargins margins = layout->contentsMargins();
    // The frame gives this layout 18 on every side, so it becomes 0 left and right with 18 kept
    // above and below. The frame adds those two to the glance height.
    layout->setContentsMargins(0, margins.top(), 0, margins.bottom());
    layout->addWidget(presetPanel_);
    // Setting the glance refits the frame at once, and a narrow layout calls this function during
    // that fit, so the panel must already exist and sit in the layout.
    frame_->setPresetGlance([panel = presetPanel_](int rows) { return panel->glanceHeight(rows); });
    connect(apply_, &ApplyAction::recallSummaryChanged, presetPanel_, &library::PresetPanel::setRecallSummary);
    connect(&presetPanel_->actions(), &library::LibraryActions::confirmed, frame_->messageArea(), &MessageArea::confirm);
}

}  // namespace orvane::ui
