/*
 * Builds the panel from top to bottom and connects it to the objects that do the work. Button
 * clicks go to LibraryActions, recall events from the daemon go straight to the progress bar, and
 * the list view reads the link's preset list. What changes comes back through two refresh methods:
 * refreshBinding() follows the model's current preset and modified state, refreshEmpty() follows
 * the number of rows. Both touch widgets made in the constructor, so they are first called near
 * its end, once those exist.
 */
#include "editor/presets/PresetPanel.h"

#include "core/editor/EditorModel.h"
#include "editor/link/DaemonLink.h"
#include "editor/widgets/Theme.h"
#include "editor/presets/LibraryActions.h"
#include "editor/presets/PanelWidgets.h"
#include "editor/presets/PresetListView.h"
#include "editor/presets/RecallProgressBar.h"
#include "editor/presets/RowLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane::ui::library {

namespace {

// The panel's own looks, on top of the program's theme.
const char* kPanelStyle = R"(
QPushButton[orvaneRole="panelButton"] { font-size: 10px; padding: 4px 5px; border-radius: 4px; }
QPushButton[orvaneRole="panelButton"]:disabled { color: rgba(17, 25, 35, 115); background: rgba(247, 200, 92, 115); }
QFrame[orvaneRole="currentBar"] { border: 1px dashed rgba(157, 177, 192, 115); border-radius: 0px; }
QLabel[orvaneRole="currentName"] { color: #e5edf5; font-size: 11px; border: none; }
QLabel[orvaneRole="recallSummary"] { color: #77d8ae; font-size: 11px; }
QProgressBar[orvaneRole="recallProgress"] { background: #0c151d; border: none; border-radius: 2px; }
QProgressBar[orvaneRole="recallProgress"]::chunk { background: #77d8ae; border-radius: 2px; }
QLabel[orvaneRole="emptyLibrary"] { color: #9db1c0; font-size: 11px; }
QListView#presetList { background: transparent; border: none; }
QLineEdit[orvaneRole="renameField"] { font-size: 11px; padding: 2px 4px; }
)";

}  // namespace

// The actions object is created before the body because the list view and the button connections
// need it; the panel is its Qt parent. Model and link are kept as references.
PresetPanel::PresetPanel(orvane::presets::EditorModel& model, link::DaemonLink& link, platform::Services services,
                         orvane::presets::OperationErrorSlot operationError, QWidget* parent)
    : QWidget(parent),
      model_(model),
      link_(link),
      actions_(new LibraryActions(model, link, services, std::move(operationError), this)) {
    setObjectName(QStringLiteral("presetPanelContent"));
    setStyleSheet(QString::fromLatin1(kPanelStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // Everything but the list keeps the panel's side margins; the list spans the width.
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(18, 0, 18, 0);
    topLayout->setSpacing(12);
    layout->addWidget(top);

    auto* headingRow = new QHBoxLayout;
    // Kept for glanceHeight(), which measures this row alone.
    headingRow_ = headingRow;
    headingRow->setSpacing(4);
    heading_ = makeSectionHeading(QStringLiteral("Presets"), top);
    headingRow->addWidget(heading_);
    headingRow->addStretch(1);
    auto* newButton = new PanelButton(LibrarySymbol::PagePlus, QStringLiteral("New"), top);
    capture_ = new PanelButton(LibrarySymbol::Camera, QStringLiteral("Capture"), top);
    auto* importButton = new PanelButton(LibrarySymbol::TrayArrowUp, QStringLiteral("Import"), top);
    importButton->setAccessibleName(QStringLiteral("Import preset"));
    // The casts give the braces one element type; capture_ is already declared as a plain
    // QPushButton.
    for (QPushButton* b : {static_cast<QPushButton*>(newButton), capture_, static_cast<QPushButton*>(importButton)})
        headingRow->addWidget(b);
    topLayout->addLayout(headingRow);

    recallSummary_ = new QLabel(top);
    recallSummary_->setProperty("orvaneRole", "recallSummary");
    recallSummary_->setWordWrap(true);
    recallSummary_->hide();
    topLayout->addWidget(recallSummary_);

    // The daemon reports the recalls it plays, whoever asked for them.
    recallProgress_ = new RecallProgressBar(services.clock, top);
    topLayout->addWidget(recallProgress_);
    link::DaemonEvents& events = link_.events();
    connect(&events, &link::DaemonEvents::recallStarted, recallProgress_, &RecallProgressBar::recallStarted);
    connect(&events, &link::DaemonEvents::recallFinished, recallProgress_, &RecallProgressBar::recallFinished);
    // Once streaming stops, the bar is cleared without waiting for a recallFinished event.
    connect(&events, &link::DaemonEvents::streamingChanged, recallProgress_, [this](bool streaming) {
        if (!streaming) recallProgress_->clear();
    });

    auto* bar = new QFrame(top);
    bar->setProperty("orvaneRole", "currentBar");
    currentBar_ = bar;
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 6, 6, 6);
    barLayout->setSpacing(4);
    currentName_ = new ElidedLabel(bar);
    currentName_->setProperty("orvaneRole", "currentName");
    // The stretch gives the name all the width the two buttons leave, and the label cuts a longer
    // name to fit.
    barLayout->addWidget(currentName_, 1);
    update_ = new PanelButton(LibrarySymbol::Floppy, QStringLiteral("Update"), bar);
    update_->setToolTip(QStringLiteral("Update preset"));
    update_->setAccessibleName(QStringLiteral("Update preset"));
    auto* exportButton = new PanelButton(LibrarySymbol::BoxArrowOut, QStringLiteral("Export"), bar);
    exportButton->setToolTip(QStringLiteral("Export preset"));
    exportButton->setAccessibleName(QStringLiteral("Export preset"));
    barLayout->addWidget(update_);
    barLayout->addWidget(exportButton);
    topLayout->addWidget(bar);

    empty_ = new QLabel(QStringLiteral("No captured presets"), top);
    empty_->setProperty("orvaneRole", "emptyLibrary");
    topLayout->addWidget(empty_);

    // Added to the panel's own layout, not to top, so the 18-pixel side margins do not apply to
    // it.
    list_ = new PresetListView(link_.presetList(), *actions_, model_, link_.connection(), this);
    layout->addWidget(list_);

    connect(newButton, &QPushButton::clicked, actions_, [this] { actions_->newPreset(); });
    connect(capture_, &QPushButton::clicked, actions_, [this] { actions_->capture(); });
    connect(importButton, &QPushButton::clicked, actions_, [this] { actions_->importFile(); });
    connect(update_, &QPushButton::clicked, actions_, [this] { actions_->updateCurrent(); });
    connect(exportButton, &QPushButton::clicked, actions_, [this] { actions_->exportCurrent(); });

    auto& connection = link_.connection();
    // Capture is enabled only while the connection has a status. The signal reports later changes
    // only, so the same function is also called once for the starting state.
    const auto captureEnabled = [this, &connection] { capture_->setEnabled(connection.status().has_value()); };
    connect(&connection, &link::ConnectionController::statusChanged, this, captureEnabled);
    captureEnabled();

    auto& list = link_.presetList();
    // Any of these three signals can take the library from empty to filled or back.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&list, signal, this, [this] { refreshEmpty(); });
    connect(&list, &QAbstractItemModel::modelReset, this, [this] { refreshEmpty(); });
    refreshEmpty();

    // Only binding changes are followed, so the heading's star and the Update button are brought
    // up to date by that flag alone.
    modelToken_ = model_.subscribe([this](unsigned changes) {
        if (changes & orvane::presets::BindingChanged) refreshBinding();
    });
    refreshBinding();
}

// The model's callback captures this, so it goes first. The actions are a child, deleted only
// after this body by the base class, so they can still be stopped here.
PresetPanel::~PresetPanel() {
    model_.unsubscribe(modelToken_);
    actions_->stop();
}

// Adds the heading row's size hint, one layout gap and the rows, and leaves out the summary,
// progress bar and current bar even when they show. With a heading of 24, the gap of 12 and three
// rows of 50, it gives 24 + 12 + 150 = 186. Size hints make it usable before the panel is laid
// out.
int PresetPanel::glanceHeight(int rows) const {
    return headingRow_->sizeHint().height() + layout()->spacing() + rows * look::kRowHeight;
}

void PresetPanel::setRecallSummary(const QString& text) {
    recallSummary_->setText(text);
    // A hidden label takes no room in the layout, so an empty summary leaves no gap under the
    // heading.
    recallSummary_->setVisible(!text.isEmpty());
}

// One modified state drives both the star in the heading and the Update button, so they agree. The
// bar shows only while a preset is current; without one, its name falls back to empty text behind
// the hidden bar.
void PresetPanel::refreshBinding() {
    heading_->setText(model_.editorModified() ? QStringLiteral("Presets *") : QStringLiteral("Presets"));
    const auto& id = model_.currentPresetId();
    currentBar_->setVisible(id.has_value());
    currentName_->setFullText(QString::fromStdString(model_.currentPresetName().value_or("")));
    update_->setEnabled(model_.editorModified());
}

// Exactly one of the message and the list is left visible, so they never share the space.
void PresetPanel::refreshEmpty() {
    const bool empty = link_.presetList().empty();
    empty_->setVisible(empty);
    list_->setVisible(!empty);
}

}  // namespace orvane::ui::library
