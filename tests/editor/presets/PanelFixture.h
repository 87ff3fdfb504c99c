#pragma once

// A preset panel on its own, over the offline store (nothing listens at the daemon's
// address), driven the way an operator or a screen reader reaches it.

#include "core/editor/EditorModel.h"
#include "editor/link/DaemonLink.h"
#include "editor/link/OfflinePresetStore.h"
#include "editor/presets/LibraryActions.h"
#include "editor/presets/PresetListView.h"
#include "editor/presets/PresetPanel.h"
#include "editor/presets/PresetRow.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/platform/FakeServices.h"
#include "tests/support/Accessibility.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace orvane::ui::library::testing {

using link::testing::waitUntil;

struct PanelFixture {
    platform::fakes::FakeServices services;
    orvane::presets::EditorModel model;
    link::DaemonLink link{services.services(), link::testing::unusedAddress()};
    QString operationError;
    int operationReports = 0;  // every action clears or sets the slot once as it starts
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    PresetPanel* panel = nullptr;

    PanelFixture() {
        auto* layout = new QVBoxLayout(window.get());
        panel = new PresetPanel(model, link, services.services(),
                                [this](const QString& message) {
                                    operationError = message;
                                    ++operationReports;
                                }, window.get());
        layout->addWidget(panel);
        layout->addStretch(1);
        window->resize(315, 900);
        window->show();
    }

    // A control by role and accessible name, as assistive technology finds it.
    template <typename T = QWidget>
    T* find(QAccessible::Role role, const QString& name) const {
        QAccessibleInterface* found = orvane::testing::findAccessible(window.get(), role, name);
        return found ? qobject_cast<T*>(found->object()) : nullptr;
    }
    QAbstractButton* button(const QString& name) const { return find<QAbstractButton>(QAccessible::Button, name); }
    QLineEdit* renameField() const { return find<QLineEdit>(QAccessible::EditableText, QStringLiteral("Rename preset")); }
    // The heading's text as shown (upper case comes from its font).
    QString headingText() const {
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->property("orvaneRole") == QStringLiteral("sectionHeading")) return label->text();
        return {};
    }

    // Presses a button from the keyboard (also one that shows only on hover or focus).
    static void press(QAbstractButton* button) {
        ASSERT_TRUE(button);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
    }
    // Waits until the list's rows on screen have their controls.
    bool rowsOpen() const {
        return waitUntil([&] { return int(panel->listView()->openRows().size()) >= std::min(link.presetList().size(), 1); }, 30000);
    }
    std::string nameAt(int row) const { return link.presetList().at(row).name; }
    // The stored record of a preset, as the offline store keeps it.
    link::Json stored(const std::string& id) {
        auto record = link::testing::run(link.client().getPreset(QString::fromStdString(id)));
        return record ? *record : link::Json();
    }
    bool isShown(QWidget* widget) const { return widget && widget->isVisibleTo(window.get()); }
};

}  // namespace orvane::ui::library::testing
