// The connection bar as the operator sees and uses it, over a scripted daemon.

#include "editor/ui/ConnectionBar.h"
#include "editor/ui/ConnectionIndicator.h"
#include "editor/ui/MainFrame.h"
#include "editor/widgets/ErrorSlots.h"
#include "editor/widgets/NumberField.h"
#include "editor/widgets/Theme.h"

#include "tests/editor/link/ConnectionTestSupport.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace orvane::ui {

using namespace link;
namespace {

using testing::ConnectionFixture;
using testing::findByAccessibleName;
using testing::json;
using testing::run;
using testing::ScriptedDaemon;
using testing::waitUntil;

// The tests expect green for a connected switcher alone. Connecting, disconnected and the states
// of a missing daemon all expect the red below.
const QColor kGreen(QStringLiteral("#77d8ae"));
const QColor kRed(QStringLiteral("#ef7373"));

// The order of the members is the order of construction: the daemon must exist before its address
// is taken, and the connection before the bar that is built on it. They are destroyed in reverse,
// so the bar goes before what it refers to.
struct BarFixture {
    ScriptedDaemon daemon;
    ConnectionFixture f{daemon.server.address()};
    ConnectionBar bar{f.connection};
    BarFixture() {
        // Polling would change the status under the test's feet.
        f.connection.stopPolling();
        bar.resize(900, 60);
        // Without a shown parent, isVisible() is false for every child, and the tests of the Start
        // daemon button rest on it.
        bar.show();
    }
    QLineEdit* address() { return findByAccessibleName<QLineEdit>(&bar, QStringLiteral("ATEM IP address")); }
    NumberField* rate() { return findByAccessibleName<NumberField>(&bar, QStringLiteral("Animation frame rate")); }
    QPushButton* button() { return bar.connectButton(); }
};

// Names a widget for a failure message by the first thing that fits: a label's or button's text,
// then the accessible name, then the class name, so a nameless container can still be told apart.
QString describe(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return QStringLiteral("label \"%1\"").arg(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return QStringLiteral("button \"%1\"").arg(button->text());
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    return QString::fromLatin1(w->metaObject()->className());
}

// What is wrong with how a widget's descendants are laid out: a label or button narrower
// than its natural width, a child outside its parent, or two visible siblings overlapping.
QStringList layoutFaults(QWidget* root) {
    QStringList faults;
    // A std::function held by name lets the lambda call itself for each level of the tree; it adds
    // to faults by reference.
    std::function<void(QWidget*)> visit = [&](QWidget* parent) {
        // Hidden children are left out, as their geometry may be stale or overlap others without
        // anyone seeing it.
        QList<QWidget*> shown;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) shown << child;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QWidget* child = shown[i];
            // Only labels and buttons must keep their natural width, since their text would be cut
            // off. Other widgets, such as entry fields, may be narrower than their hint.
            const bool keepsWidth = qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child);
            if (keepsWidth && child->width() < child->sizeHint().width())
                faults << QStringLiteral("%1 is %2 wide, needs %3")
                              .arg(describe(child))
                              .arg(child->width())
                              .arg(child->sizeHint().width());
            // A child's geometry is given in its parent's coordinates, as is the parent's own
            // rect, so the two compare without mapping.
            if (!parent->rect().contains(child->geometry()))
                faults << QStringLiteral("%1 leaves %2").arg(describe(child), describe(parent));
            // Starting at i + 1 reports each pair once and never compares a child with itself.
            // Neighbours that merely touch pass: one covering columns 0 to 99 does not intersect
            // one that starts at 100.
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                if (child->geometry().intersects(shown[j]->geometry()))
                    faults << QStringLiteral("%1 overlaps %2").arg(describe(child), describe(shown[j]));
            visit(child);
        }
    };
    // The walk begins with the root's children, so the root's own place in its parent is not
    // judged.
    visit(root);
    return faults;
}

TEST(ConnectionBar, FitsTheWindowWithNothingClippedOrOverlapping) {
    const QByteArray longName =
        R"({"mode":"live","connection":"connected","productIdentifier":"ATEM 2 M/E Production"})";
    const QByteArray widest = R"({"mode":"live","connection":"connected","productIdentifier":")" +
                              QByteArray(40, 'W') + R"("})";
    // Each case pairs a window size with a status; scrolls says whether the frame is expected to
    // need its horizontal scroll bar.
    struct Case {
        const char* name;
        QSize window;
        QByteArray status;
        bool scrolls;
    };
    const std::vector<Case> cases = {
        {"default window", {800, 600}, testing::kMockConnected, false},
        {"widest two-column layout", {1300, 800}, testing::kMockConnected, false},
        {"three columns", {1600, 1000}, testing::kMockConnected, false},
        {"a long product name", {800, 600}, longName, false},
        // The longest name the daemon passes on, in wide letters, fits no arrangement: the
        // window scrolls sideways rather than squeeze the bar. (Tall enough to need no
        // vertical scroll bar, which the scroll area would take out of the content's width.)
        {"the widest product name", {800, 1000}, widest, true},
    };
    // The daemon, connection and frame are built anew for each case, so no size or text from one
    // carries into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDaemon daemon;
        ConnectionFixture f{daemon.server.address()};
        f.connection.stopPolling();
        // Scripted answers are keyed by method and path. This one has to be in place before
        // startStatus asks for it.
        daemon.answers["GET /api/v1/status"] = json(200, c.status);
        ErrorSlots errors;
        MainFrame frame(errors);
        frame.setStyleSheet(themeStyleSheet());
        auto* bar = new ConnectionBar(f.connection);
        frame.setConnectionBar(bar);
        frame.resize(c.window);
        frame.show();
        run(f.connection.startStatus());
        // Polling is stopped again after the first status, so that no later answer changes the
        // text while the layout is being measured.
        f.connection.stopPolling();
        // The width under test comes from the product name. If the status had not arrived, the
        // layout of a shorter text would pass and prove nothing.
        ASSERT_TRUE(bar->indicatorText()->text().startsWith(QStringLiteral("Connected: ")));
        // Size changes travel up the widget tree as posted events; the checks below say
        // what is wrong if the layout never settles.
        (void)QTest::qWaitFor(
            [&] { return layoutFaults(bar).isEmpty() && frame.horizontalScrollBar()->isVisible() == c.scrolls; }, 30000);

        // Joining the faults into one string makes a failure print all of them, each with its
        // widget and widths, and not just a count.
        EXPECT_EQ(layoutFaults(bar).join(QStringLiteral("; ")).toStdString(), "");
        EXPECT_EQ(frame.horizontalScrollBar()->isVisible(), c.scrolls);
    }
}

TEST(ConnectionBar, ControlsCarryTheirTextsAndAccessibleNames) {
    BarFixture b;
    ASSERT_NE(b.address(), nullptr);
    ASSERT_NE(b.rate(), nullptr);
    EXPECT_EQ(b.address()->placeholderText(), QStringLiteral("192.168.1.100"));
    EXPECT_EQ(b.button()->text(), QStringLiteral("Connect"));
    // No settings have been loaded here, so 50 is the rate the field shows by itself; the tests
    // that load settings see 25.
    EXPECT_EQ(b.rate()->text(), QStringLiteral("50"));
    QStringList labels;
    for (QLabel* label : b.bar.findChildren<QLabel*>()) labels << label->text();
    for (const char* text : {"ATEM IP address", "Animation rate", "Hz"})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
    // With no status received, the bar already reads as disconnected and is not left blank.
    EXPECT_EQ(b.bar.indicatorText()->text(), QStringLiteral("Disconnected"));
    EXPECT_EQ(b.bar.indicatorDot()->colour(), kRed);
}

TEST(ConnectionBar, IndicatorTextsAndColours) {
    struct Case {
        const char* name;
        QByteArray status;
        QString text;
        QColor colour;
    };
    // Three fallbacks are covered: mock mode shows a fixed name even when a product is given, a
    // live switcher without a product is called Unknown ATEM, and a connection state the editor
    // does not know counts as disconnected.
    const std::vector<Case> cases = {
        {"mock, product ignored", R"({"mode":"mock","connection":"connected","productIdentifier":"ATEM 4 M/E"})",
         QStringLiteral("Connected: Mock ATEM"), kGreen},
        {"real with a product", R"({"mode":"live","connection":"connected","productIdentifier":"ATEM 2 M/E Production"})",
         QStringLiteral("Connected: ATEM 2 M/E Production"), kGreen},
        {"real without a product", R"({"mode":"live","connection":"connected"})", QStringLiteral("Connected: Unknown ATEM"),
         kGreen},
        {"connecting", R"({"mode":"live","connection":"connecting"})", QStringLiteral("Connecting"), kRed},
        {"disconnected", R"({"mode":"live","connection":"disconnected"})", QStringLiteral("Disconnected"), kRed},
        {"unknown state", R"({"mode":"live","connection":"sleeping"})", QStringLiteral("Disconnected"), kRed},
    };
    // A new fixture per case means the expected text must come from this status and cannot be left
    // over from the previous one.
    for (const auto& c : cases) {
        BarFixture b;
        b.daemon.answers["GET /api/v1/status"] = json(200, c.status);
        run(b.f.connection.startStatus());
        b.f.connection.stopPolling();
        EXPECT_EQ(b.bar.indicatorText()->text(), c.text) << c.name;
        EXPECT_EQ(b.bar.indicatorDot()->colour(), c.colour) << c.name;
    }
}

TEST(ConnectionBar, ConnectingShowsOnTheButtonAndTheIndicator) {
    BarFixture b;
    b.daemon.answers["GET /api/v1/status"] = json(200, testing::kDisconnected);
    run(b.f.connection.startStatus());
    b.f.connection.stopPolling();
    // The daemon holds its answer to this connect until releaseHeld, so the bar stays in its
    // connecting state for as long as the checks take.
    b.daemon.answers["POST /api/v1/connection"] = testing::StubResponse{200, {}, false, true};
    QTest::keyClicks(b.address(), QStringLiteral("10.0.0.2"));
    QTest::mouseClick(b.button(), Qt::LeftButton);
    // One held request proves the connect has reached the daemon and is unanswered, so the checks
    // that follow look at the bar in the middle of it.
    ASSERT_TRUE(waitUntil([&] { return b.daemon.server.heldCount() == 1; }, 30000));
    EXPECT_EQ(b.button()->text(), QStringLiteral("Connecting"));
    EXPECT_FALSE(b.button()->isEnabled());
    EXPECT_EQ(b.bar.indicatorText()->text(), QStringLiteral("Connecting"));
    EXPECT_EQ(b.bar.indicatorDot()->colour(), kRed);

    b.daemon.server.releaseHeld(json(200, testing::kMockConnected));
    // The answer travels through the event loop. The button and indicator are read only after the
    // controller has stopped connecting.
    ASSERT_TRUE(waitUntil([&] { return !b.f.connection.connecting(); }, 30000));
    b.f.connection.stopPolling();
    EXPECT_EQ(b.button()->text(), QStringLiteral("Connect"));
    EXPECT_TRUE(b.button()->isEnabled());
    EXPECT_EQ(b.bar.indicatorText()->text(), QStringLiteral("Connected: Mock ATEM"));
    EXPECT_EQ(b.bar.indicatorDot()->colour(), kGreen);
}

TEST(ConnectionBar, BlanksDisableTheButtonButEnterStillSendsThem) {
    BarFixture b;
    EXPECT_FALSE(b.button()->isEnabled());
    // Three blanks leave the button disabled, yet the controller stores them untrimmed and counts
    // them as a change to the settings.
    QTest::keyClicks(b.address(), QStringLiteral("   "));
    EXPECT_FALSE(b.button()->isEnabled());
    EXPECT_EQ(b.f.connection.switcherAddress(), QStringLiteral("   "));
    EXPECT_TRUE(b.f.connection.settingsModified());

    // Return in the field does not go through the button, so its disabled state does not stop the
    // request, and the blanks are sent as typed.
    QTest::keyClick(b.address(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return b.daemon.count("POST /api/v1/connection") == 1; }, 30000));
    // Nothing before this point asked the daemon for anything, as polling is off and no status was
    // started, so the first request is the connect.
    EXPECT_EQ(b.daemon.server.requests().first().body, R"({"host":"   "})");
    ASSERT_TRUE(waitUntil([&] { return !b.f.connection.connecting(); }, 30000));
    b.f.connection.stopPolling();

    // One character that is not blank is enough to enable the button, even with blanks in front of
    // it.
    QTest::keyClicks(b.address(), QStringLiteral("1"));
    EXPECT_TRUE(b.button()->isEnabled());
    b.address()->clear();
    EXPECT_FALSE(b.button()->isEnabled());
}

// The body of the n-th connect the daemon received.
QByteArray connectBody(const ScriptedDaemon& daemon, int n) {
    // The count falls only for connects, because n-- is reached only when method and path both
    // match. With n = 1, the first connect compares 1 with 0 and moves on, and the second compares
    // 0 and has its body returned.
    for (const auto& r : daemon.server.requests())
        if (r.method == "POST" && r.path == "/api/v1/connection" && n-- == 0) return r.body;
    // Fewer than n + 1 connects give an empty body, which fails the caller's comparison.
    return {};
}

TEST(ConnectionBar, ConnectKeepsTheFocusAndSendsTheWholeAddressShown) {
    BarFixture b;
    b.bar.activateWindow();
    // The focus checks need an active window; without one, focusWidget() would be null whatever
    // the bar did.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b.bar));
    // A stored address longer than can be typed is shown whole.
    const QString stored = QStringLiteral("switcher-b.studio.local");
    // The stored host has 23 characters, past the 15 that typing allows. The rate of 25 sent with
    // it is the value checked after the stray key below.
    b.daemon.answers["GET /api/v1/settings"] =
        json(200, QByteArrayLiteral(R"({"frameRateHz":25,"atemHost":")") + stored.toUtf8() + "\"}");
    run(b.f.connection.loadSettings());
    EXPECT_EQ(b.address()->text(), stored);

    QTest::mouseClick(b.button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return b.daemon.count("POST /api/v1/connection") == 1; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return !b.f.connection.connecting(); }, 30000));
    b.f.connection.stopPolling();
    EXPECT_EQ(connectBody(b.daemon, 0), QByteArrayLiteral(R"({"host":")") + stored.toUtf8() + "\"}");
    // The button is disabled while connecting, and Qt moves the focus off a widget that becomes
    // disabled. It has to be on the button again once the connect is over, or the next key could
    // land in another field.
    EXPECT_EQ(QApplication::focusWidget(), b.button())
        << (QApplication::focusWidget() ? describe(QApplication::focusWidget()).toStdString() : "nothing");
    // Keys typed now do not reach the animation rate.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    // A 7 that reached the rate field would change its text and could be sent on as a new setting,
    // so both the text and the requests are checked.
    EXPECT_EQ(b.rate()->text(), QStringLiteral("25"));
    EXPECT_EQ(b.daemon.count("PUT /api/v1/settings"), 0);

    // The long address can still be shortened and edited by keys.
    QTest::mouseClick(b.address(), Qt::LeftButton);
    QTest::keyClick(b.address(), Qt::Key_End);
    QTest::keyClick(b.address(), Qt::Key_Backspace);
    // Removing one character leaves 22, still over the typing limit, so the limit must not cut the
    // rest of a long address during an edit.
    EXPECT_EQ(b.address()->text(), stored.chopped(1));
    // Typed from empty, an address stops at 15 characters.
    QTest::keyClick(b.address(), Qt::Key_A, Qt::ControlModifier);
    // This text has 16 characters and replaces the selected address, so the last 1 is the one
    // refused.
    QTest::keyClicks(b.address(), QStringLiteral("192.168.100.2001"));
    EXPECT_EQ(b.address()->text(), QStringLiteral("192.168.100.200"));
    QTest::keyClick(b.address(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return b.daemon.count("POST /api/v1/connection") == 2; }, 30000));
    EXPECT_EQ(connectBody(b.daemon, 1), QByteArrayLiteral(R"({"host":"192.168.100.200"})"));
    ASSERT_TRUE(waitUntil([&] { return !b.f.connection.connecting(); }, 30000));
    b.f.connection.stopPolling();
}

// The shell's launcher as the bar sees it: whether the daemon it started still runs.
struct FakeStarter : platform::DaemonStarter {
    int starts = 0;
    bool running = false;
    // The handler runs inside this call, through setRunning, so the connection hears that the
    // daemon runs before it gets the successful result.
    Result<void> startDaemon() override {
        ++starts;
        setRunning(true);
        return {};
    }
    bool daemonRunning() const override { return running; }
    void onRunningChanged(std::function<void()> h) override { runningChanged = std::move(h); }
    void onEarlyExit(std::function<void(const QString&)> h) override { earlyExit = std::move(h); }
    // The flag changes before the handler is called, so a handler that asks daemonRunning() gets
    // the new answer. With no handler registered the call is skipped, since calling an empty
    // std::function throws.
    void setRunning(bool runs) {
        running = runs;
        if (runningChanged) runningChanged();
    }
    std::function<void()> runningChanged;
    std::function<void(const QString&)> earlyExit;
};

TEST(ConnectionBar, AnUnreachableDaemonReadsNotRunningAndOffersStartOnlyWithAStarter) {
    BarFixture b;
    const auto offline = b.f.client.offlineStatus();
    // The status is handed over as if it had come from the daemon's stream, so no request has to
    // fail first.
    b.f.connection.takeStreamedStatus(offline);
    EXPECT_EQ(b.bar.indicatorText()->text(), QStringLiteral("Daemon not running"));
    EXPECT_EQ(b.bar.indicatorDot()->colour(), kRed);
    QPushButton* start = findByAccessibleName<QPushButton>(&b.bar, QStringLiteral("Start daemon"));
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isVisible()) << "no way to start a daemon without the shell";

    FakeStarter starter;
    // Setting the starter is enough to show the button; no further status arrives between this
    // line and the check.
    b.f.connection.setDaemonStarter(&starter);
    ASSERT_TRUE(start->isVisible());
    EXPECT_EQ(start->toolTip(), QStringLiteral("Start the daemon again"));
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(starter.starts, 1);
    // The end of the process is reported first and its message second. The message then appears in
    // the settings error behind a fixed lead-in.
    starter.setRunning(false);
    starter.earlyExit(QStringLiteral("orvane-daemon: the library cannot be opened"));
    EXPECT_EQ(b.f.connection.settingsError(), QStringLiteral("The daemon stopped: orvane-daemon: the library cannot be opened"));

    // A daemon's own status: the switcher's state as it is, and no button.
    b.f.connection.takeStreamedStatus(DaemonStatus{QStringLiteral("live"), QStringLiteral("disconnected"), {}, {}, {}, false});
    EXPECT_EQ(b.bar.indicatorText()->text(), QStringLiteral("Disconnected"));
    // The starter is still set and its daemon is not running, so it is the answered status that
    // hides the button.
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(starter.starts, 1);
}

TEST(ConnectionBar, WhileTheShellsDaemonRunsNoSecondIsOffered) {
    BarFixture b;
    FakeStarter starter;
    b.f.connection.setDaemonStarter(&starter);
    QPushButton* start = findByAccessibleName<QPushButton>(&b.bar, QStringLiteral("Start daemon"));
    ASSERT_NE(start, nullptr);
    const DaemonStatus answered{QStringLiteral("mock"), QStringLiteral("connected"), {}, {}, {}, false};
    const DaemonStatus offline = b.f.client.offlineStatus();
    // Each step runs an action and then states the indicator's text and whether a start is
    // offered.
    struct Step {
        const char* what;
        std::function<void()> happen;
        const char* text;
        bool offersStart;
    };
    // The steps share one connection and depend on their order. The same offline status reads as
    // starting before the first answer and as not responding after it, and only the end of the
    // process brings back the button.
    const Step steps[] = {
        {"the shell starts its daemon", [&] { starter.setRunning(true); }, "Starting daemon", false},
        {"it does not listen yet", [&] { b.f.connection.takeStreamedStatus(offline); }, "Starting daemon", false},
        {"it answers", [&] { b.f.connection.takeStreamedStatus(answered); }, "Connected: Mock ATEM", false},
        {"it stops answering while it runs", [&] { b.f.connection.takeStreamedStatus(offline); }, "Daemon not responding", false},
        {"it ends", [&] { starter.setRunning(false); }, "Daemon not running", true},
        {"Start daemon is pressed", [&] { QTest::mouseClick(start, Qt::LeftButton); }, "Starting daemon", false},
        {"the new one answers", [&] { b.f.connection.takeStreamedStatus(answered); }, "Connected: Mock ATEM", false},
    };
    for (const Step& step : steps) {
        step.happen();
        EXPECT_EQ(b.bar.indicatorText()->text(), QString::fromUtf8(step.text)) << step.what;
        EXPECT_EQ(start->isVisible(), step.offersStart) << step.what;
        // The colour follows from the expected text: green when it begins with Connected, red for
        // starting, not responding and not running.
        EXPECT_EQ(b.bar.indicatorDot()->colour(), std::string_view(step.text).starts_with("Connected") ? kGreen : kRed)
            << step.what;
    }
    // The first step sets the running state without going through startDaemon, so only the press
    // of the button is counted.
    EXPECT_EQ(starter.starts, 1);
}

TEST(ConnectionBar, SettingsReadAtStartUpFillTheFields) {
    BarFixture b;
    run(b.f.connection.loadSettings());
    EXPECT_EQ(b.address()->text(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(b.rate()->text(), QStringLiteral("25"));
    // Filling the fields from the daemon must not count as an edit by the operator, though it
    // changes the same texts.
    EXPECT_FALSE(b.f.connection.settingsModified());
}

TEST(ConnectionBar, TheRateInForceReplacesTheEntryAndAFailureKeepsIt) {
    BarFixture b;
    // With the old rate selected, the typed digits replace it and are not added to it.
    b.rate()->selectAll();
    QTest::keyClicks(b.rate(), QStringLiteral("45"));
    // The daemon answers with 30 although 45 was typed, and the field must show the rate it
    // reports.
    ASSERT_TRUE(waitUntil([&] { return b.rate()->text() == QStringLiteral("30"); }, 30000)) << b.rate()->text().toStdString();
    // At least one request is asked for and not exactly one, because the count may depend on
    // whether the first digit was sent alone. The loop below looks for the full 45 among all of
    // them.
    EXPECT_GE(b.daemon.count("PUT /api/v1/settings"), 1);
    bool sent45 = false;
    for (const auto& request : b.daemon.server.requests()) sent45 |= request.body == R"({"frameRateHz":45})";
    EXPECT_TRUE(sent45);
    EXPECT_TRUE(b.f.connection.settingsModified());

    b.daemon.answers["PUT /api/v1/settings"] = json(503, "");
    b.rate()->selectAll();
    QTest::keyClicks(b.rate(), QStringLiteral("12"));
    ASSERT_TRUE(waitUntil([&] { return b.f.connection.settingsError() == QStringLiteral("Daemon returned 503"); }, 30000));
    // A failed write brings no rate to replace the entry with, so the typed 12 stays beside the
    // error.
    EXPECT_EQ(b.rate()->text(), QStringLiteral("12"));
}

TEST(ConnectionBar, IndicatorTextIsSecondaryTextAt12Pixels) {
    BarFixture b;
    b.bar.setStyleSheet(themeStyleSheet());
    QApplication::processEvents();
    QLabel* text = b.bar.indicatorText();
    // The colour is read through the label's foreground role, which gives the colour the style
    // sheet put in force for its text.
    EXPECT_EQ(text->palette().color(text->foregroundRole()).name().toStdString(), "#9db1c0");
    EXPECT_EQ(QFontInfo(text->font()).pixelSize(), 12);
    // The labels beside it keep the label look.
    QLabel* unit = nullptr;
    for (QLabel* label : b.bar.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Hz")) unit = label;
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->palette().color(unit->foregroundRole()).name().toStdString(), "#b7c8d4");
}

TEST(ConnectionIndicator, TheConnectingFlagYieldsToAConnectedStatus) {
    constexpr auto kNoDaemon = ConnectionController::DaemonState::NotRunning;
    const DaemonStatus connected{QStringLiteral("mock"), QStringLiteral("connected"), {}, {}, {}, false};
    const DaemonStatus disconnected{QStringLiteral("mock"), QStringLiteral("disconnected"), {}, {}, {}, false};
    // A connected status outranks the connecting flag, which in turn outranks a disconnected or
    // absent status. The last case shows that an absent status reads Disconnected even with the
    // daemon state at NotRunning.
    EXPECT_EQ(indicatorLook(connected, true, kNoDaemon), (IndicatorLook{QStringLiteral("Connected: Mock ATEM"), true}));
    EXPECT_EQ(indicatorLook(disconnected, true, kNoDaemon), (IndicatorLook{QStringLiteral("Connecting"), false}));
    EXPECT_EQ(indicatorLook(std::nullopt, true, kNoDaemon), (IndicatorLook{QStringLiteral("Connecting"), false}));
    EXPECT_EQ(indicatorLook(std::nullopt, false, kNoDaemon), (IndicatorLook{QStringLiteral("Disconnected"), false}));
}

}  // namespace
}  // namespace orvane::ui
