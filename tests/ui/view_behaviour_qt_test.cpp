// The table of the main window's behaviour (tests/support/view_behaviour_cases.h)
// against the Qt view on the offscreen platform: keys and clicks as Qt Test
// sends them to the widgets of ui::MainWindow, found by their designed names.
// Registered twice: at the display's 96 dpi, and with QT_SCALE_FACTOR=1.5 for
// 144 dpi, where only the places are asked for.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "presenter/main_window_design.h"
#include "tests/support/hermetic_test_main.h"
#include "tests/support/recording_listener.h"
#include "tests/support/view_behaviour_cases.h"
#include "tests/support/view_driver.h"
#include "ui/edit_text.h"
#include "ui/main_window.h"
#include "ui/spin_edit.h"

namespace velmora::test {
namespace {

// Takes the length from the view rather than looking for a terminating null, so any slice of a
// longer string converts as it stands.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Carries each step of a behaviour case out on a real ui::MainWindow. Actions become Qt Test key
// and mouse events aimed at the focused widget or an open popup, and queries read widget state
// back.
class QtViewDriver final : public ViewDriver {
public:
    // A message box fails the case and is answered with false. The window is shown and must become
    // active before keys can reach it. take() then drops what it reported while coming up, so the
    // first heard() holds only the case's own reports.
    QtViewDriver()
        : m_window(QDate(2024, 5, 1), Shell(), [](const presenter::MessageBoxContent&) {
              ADD_FAILURE() << "no message box expected";
              return false;
          }) {
        m_window.setListener(&m_listener);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_listener.take();
    }
    // Detaches the listener so nothing the window reports while it is torn down is recorded.
    ~QtViewDriver() override { m_window.setListener(nullptr); }

    std::string view() const override { return "qt"; }

    void write(std::string_view box, std::string_view text) override {
        ui::WriteEditText(*edit(box), Q(text));
    }
    void restore(std::string_view box, std::string_view text) override {
        QLineEdit* line = edit(box);
        // The blocker keeps the line edit's signals from reaching the window, so restoring a value
        // reports nothing, unlike write().
        const QSignalBlocker quiet(line);
        line->setText(Q(text));
    }
    void focus(std::string_view control) override { widget(control)->setFocus(); }
    void selectAll(std::string_view box) override {
        QLineEdit* line = edit(box);
        line->setFocus();
        // Selects the text as a user would, with Ctrl+A on the focused box, rather than by calling
        // selectAll().
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    }
    void type(std::string_view text) override {
        for (const QChar c : Q(text)) {
            // Looked up again for every character, since a key can open a list or move the focus.
            QWidget* target = keyTarget();
            if (c.unicode() < 0x80) {
                QTest::keyClick(target, c.toLatin1());
            } else {
                // As an input method sends it: a text without a key.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(target, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(target, &release);
            }
        }
    }
    void press(ViewKey key) override {
        // Any key not named earlier becomes Backspace.
        const Qt::Key code = key == ViewKey::Up       ? Qt::Key_Up
                             : key == ViewKey::Down   ? Qt::Key_Down
                             : key == ViewKey::Escape ? Qt::Key_Escape
                             : key == ViewKey::Enter  ? Qt::Key_Return
                             : key == ViewKey::Space  ? Qt::Key_Space
                             : key == ViewKey::Tab    ? Qt::Key_Tab
                                                      : Qt::Key_Backspace;
        QTest::keyClick(keyTarget(), code);
    }
    void clickSpin(std::string_view box, int direction) override {
        auto* spin = qobject_cast<ui::SpinEdit*>(widget(box));
        ASSERT_NE(spin, nullptr);
        // Any direction that is not positive, zero included, clicks the down button.
        QTest::mouseClick(direction > 0 ? spin->upButton() : spin->downButton(), Qt::LeftButton);
    }
    void click(std::string_view button) override {
        QTest::mouseClick(widget(button), Qt::LeftButton);
    }
    void openList(std::string_view combo) override {
        auto* box = qobject_cast<QComboBox*>(widget(combo));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->showPopup();
    }
    bool listOpen(std::string_view combo) const override {
        auto* box = qobject_cast<QComboBox*>(widget(combo));
        // Gives false for a control that is not a combo box instead of failing the case.
        return box != nullptr && box->view()->isVisible();
    }
    std::string text(std::string_view box) const override {
        return edit(box)->text().toStdString();
    }
    std::string selectedText(std::string_view box) const override {
        return edit(box)->selectedText().toStdString();
    }
    std::string focused() const override {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) {
            // With no focus in the application, as when the window is not active, the window's
            // remembered focus widget is used.
            focus = m_window.focusWidget();
        }
        // A date box's field, say, stands for the date box.
        for (QWidget* w = focus; w != nullptr && w != &m_window; w = w->parentWidget()) {
            for (const presenter::ControlPlace& place : presenter::MainWindowControls()) {
                if (w->objectName() == QString::fromUtf8(place.name)) {
                    return place.name;
                }
            }
        }
        // Empty when neither the focus widget nor any of its parents up to the window has a
        // designed control's name.
        return {};
    }
    std::vector<std::string> heard() override {
        // Delivers events still in the queue first, so reports that were posted rather than sent
        // are included.
        QCoreApplication::sendPostedEvents();
        return m_listener.take();
    }
    std::optional<ViewRect> place(std::string_view control, int dpi) override {
        // Qt scales the whole window; the view itself places its controls in
        // the design's pixels, which the display then multiplies.
        const qreal ratio = m_window.devicePixelRatioF();
        // Only the matching registration answers. At QT_SCALE_FACTOR=1.5 the ratio is 1.5, so only
        // dpi 144 gets a place and a request for 96 gives nullopt.
        if (std::lround(96 * ratio) != dpi) {
            return std::nullopt;
        }
        QWidget* shown = nullptr;
        constexpr std::string_view kSpin = ":spin";
        // A name ending in ":spin" asks for the spin buttons of that SpinEdit, not for the whole
        // box.
        if (control.ends_with(kSpin)) {
            auto* spin = qobject_cast<ui::SpinEdit*>(
                widget(control.substr(0, control.size() - kSpin.size())));
            shown = spin != nullptr ? spin->spinButtons() : nullptr;
        } else {
            shown = widget(control);
        }
        if (shown == nullptr) {
            // A control that cannot be found gets an empty rectangle rather than nullopt.
            return ViewRect{};
        }
        const QPoint at = shown->mapTo(&m_window, QPoint(0, 0));
        // Design pixels times the ratio, rounded half away from zero: 75 at 1.5 is 112.5, which
        // gives 113.
        const auto device = [ratio](int length) {
            return static_cast<int>(std::lround(length * ratio));
        };
        return ViewRect{device(at.x()), device(at.y()), device(shown->width()),
                        device(shown->height())};
    }

private:
    // No tray of either kind is offered, and any attempt to end the program fails the case.
    static ui::DesktopShell Shell() {
        ui::DesktopShell shell;
        shell.systemTrayAvailable = [] { return false; };
        shell.statusNotifierTray = [] { return false; };
        shell.exitProgram = [](int) { ADD_FAILURE() << "the program must not end"; };
        return shell;
    }

    QWidget* widget(std::string_view name) const {
        QWidget* found = m_window.control<QWidget>(Q(name));
        // EXPECT rather than ASSERT: the failure names the control, and the lookup still returns
        // whatever was found.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(std::string_view name) const {
        auto* found = qobject_cast<QLineEdit*>(widget(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Where the keyboard's keys go: an open list, else the focused widget.
    QWidget* keyTarget() const {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            // In an open combo list this is the list view that has the focus; otherwise it is the
            // popup itself.
            return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
        }
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : const_cast<ui::MainWindow*>(&m_window);
    }

    // Declared before the window, so the listener is built first and outlives the window.
    RecordingListener m_listener;
    ui::MainWindow m_window;
};

std::unique_ptr<ViewDriver> MakeQtDriver() {
    return std::make_unique<QtViewDriver>();
}

using QtViewBehaviour = ViewBehaviourTest<MakeQtDriver>;
TEST_P(QtViewBehaviour, Holds) {
    runCase();
}
// One test for each case in ViewBehaviourCases, named by ViewCaseName.
INSTANTIATE_TEST_SUITE_P(Table, QtViewBehaviour, testing::ValuesIn(ViewBehaviourCases()),
                         ViewCaseName());

}  // namespace
}  // namespace velmora::test

int main(int argc, char* argv[]) {
    // The temporary home lives until main returns, and the program gives 1 when it cannot be
    // prepared.
    QTemporaryDir home;
    if (!velmora::test::PrepareHermeticEnvironment(home)) {
        return 1;
    }
    // Comes before InitGoogleTest, since widgets need the application and QApplication removes the
    // arguments it recognises.
    QApplication application(argc, argv);
    // Keeps the closing of a window from ending the event loop between cases.
    QApplication::setQuitOnLastWindowClosed(false);
    // The C locale fixes how numbers and dates are formatted, whatever the machine's settings.
    QLocale::setDefault(QLocale::c());
    velmora::test::QuietOffscreenTray();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
