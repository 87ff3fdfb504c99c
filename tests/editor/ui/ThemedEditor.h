#pragma once

#include "editor/link/DaemonLink.h"
#include "editor/link/OfflinePresetStore.h"
#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "editor/widgets/Theme.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/platform/FakeServices.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace orvane::testing {

// The started editor filling a window edge to edge, in the program's theme (it sets the
// controls' sizes), with the named presets in its library. No daemon answers, so they are
// kept offline and listed from there.
struct ThemedEditor {
    bool themed = (ui::applyTheme(*qobject_cast<QApplication*>(QApplication::instance())), true);
    QWidget window;
    platform::fakes::FakeServices services;
    std::unique_ptr<ui::Editor> editor;

    explicit ThemedEditor(std::initializer_list<const char*> presetNames)
        : editor(std::make_unique<ui::Editor>(services.services(), link::testing::unusedAddress())) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(editor->frame());
        window.resize(1600, 1000);
        window.show();
        editor->start(&window);
        QStringList names;
        for (const char* name : presetNames) names << QString::fromUtf8(name);
        addPresets(names);
    }
    // Keeps the named presets offline, with the ones already there, and lists the library.
    void addPresets(const QStringList& names) {
        link::DaemonLink& link = editor->daemonLink();
        for (const QString& name : names) {
            link::PresetContent content;
            content.name = name;
            content.superSource = link::Json::parse(R"({"boxes":[]})");
            EXPECT_TRUE(link::testing::run(link.client().createPreset(content)));
        }
        link.setPresetList(records::readSummaryRows(link.offlineStore().summaries()));
        settle();
    }
    ~ThemedEditor() {
        delete editor->frame();
        editor.reset();
    }

    // Rows open, the stage fits and the scroll range follows over a few passes.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(1);
        }
    }
};

}  // namespace orvane::testing
