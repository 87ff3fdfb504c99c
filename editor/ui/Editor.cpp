#include "editor/ui/Editor.h"

#include "editor/ui/ConnectionBar.h"
#include "editor/link/DaemonLink.h"
#include "editor/ui/KeyHandler.h"
#include "editor/ui/MainFrame.h"
#include "editor/ui/canvas/CanvasView.h"
#include "editor/ui/canvas/GridControls.h"
#include "editor/ui/canvas/HistoryButtons.h"
#include "editor/ui/inspector/Inspector.h"
#include "editor/ui/presets/PresetPanel.h"

#include <QVBoxLayout>

namespace orvane::ui {

Editor::Editor(platform::Services services, QString daemonAddress)
    : services_(services),
      daemonLink_(std::make_unique<link::DaemonLink>(services_, std::move(daemonAddress))),
      frame_(new MainFrame(errors_)) {
    auto& connection = daemonLink_->connection();
    frame_->setConnectionBar(new ConnectionBar(connection));
    connect(&connection, &link::ConnectionController::settingsErrorChanged, &errors_,
            &ErrorSlots::setSettingsError);
    // Dismissing the errors empties the connection's message too, so it can show again.
    connect(&errors_, &ErrorSlots::changed, this, [this] {
        if (errors_.settingsError().isEmpty()) daemonLink_->connection().clearSettingsError();
    });
}

Editor::~Editor() {
    // Tear-down: polling stops before the panels go.
    daemonLink_->shutdown();
}

void Editor::start(QWidget* window) {
    // The shell events, the update check and reopening the latest show join here as they land.
    daemonLink_->start();
    createCanvas();
    createInspector();
    createPresetPanel();
    new KeyHandler(
        window, KeyTargets{[this] { return model_.hasSelection(); }, [this] { model_.undo(); },
                           [this] { model_.redo(); },
                           [this](int dx, int dy) { model_.nudgeSelectedBox(dx, dy); }},
        this);
    model_.selectBox(0);
}

void Editor::createCanvas() {
    canvas_ = new canvas::CanvasView(model_);
    auto& connection = daemonLink_->connection();
    canvas_->setSourceNamer([&connection](int source) { return connection.sourceLabel(source).toStdString(); });
    connect(&connection, &link::ConnectionController::inputsChanged, canvas_,
            [this] { canvas_->refreshCanvas(); });
    frame_->setCanvasHeader(new canvas::HistoryButtons(model_), new canvas::GridControls(model_), nullptr);
    frame_->setCanvas(canvas_);
}

void Editor::createInspector() {
    auto* inspector = new inspector::Inspector(model_);
    auto& connection = daemonLink_->connection();
    inspector->setSources(connection.sourceList());
    connect(&connection, &link::ConnectionController::inputsChanged, inspector,
            [inspector, &connection] { inspector->setSources(connection.sourceList()); });
    frame_->inspectorLayout()->addWidget(inspector);
}

void Editor::createPresetPanel() {
    presetPanel_ = new library::PresetPanel(model_, *daemonLink_, services_,
                                            [this](const QString& message) { errors_.setOperationError(message); });
    // The list spans the panel's whole width; the panel keeps the side margins for the rest.
    QVBoxLayout* layout = frame_->presetPanelLayout();
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(0, margins.top(), 0, margins.bottom());
    layout->addWidget(presetPanel_);
}

}  // namespace orvane::ui
