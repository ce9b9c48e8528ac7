#pragma once

#include <functional>

#include <QDate>
#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

#include "presenter/main_view.h"
#include "presenter/main_window_design.h"
#include "ui/desktop_shell.h"

class QLabel;
class QMenu;

namespace velmora::ui {

class AnimationBox;
class AnimationObject;
class Skins;

// The main window in Qt widgets: a passive presenter::MainView. Its controls
// keep their designed names (control<T>(name) finds them, for tests and the
// skins); what the user does goes to the listener, what the presenters decide
// comes back through the MainView calls. The only rules it applies itself are
// the per-keystroke ones of its boxes (digits only, a range correction left
// selected).
class MainWindow final : public QWidget, public presenter::MainView {
    Q_OBJECT

public:
    // The layout was drawn for a Windows window of 564 x 453 outside its frame;
    // on Linux the window manager draws the frame, so the client area is fixed
    // instead, at the size that holds every control with 8 px margins.
    static constexpr int kDesignedOuterWidth = 564;
    static constexpr int kDesignedOuterHeight = 453;
    static constexpr int kClientWidth = presenter::kMainWindowWidth;
    static constexpr int kClientHeight = presenter::kMainWindowHeight;

    // Where the animation's copy sits inside its box.
    static constexpr int kAnimationCopyLeft = presenter::kAnimationLeft;
    static constexpr int kAnimationCopyTop = presenter::kAnimationTop;

    static QString programIcon();  // resource path of the window and tray icon

    // Shows a message box and waits: ui::ShowMessageBox in the program, a
    // recorder in tests. True for the box's first button.
    using MessageBox = std::function<bool(const presenter::MessageBoxContent& content)>;

    // today: the date boxes' first date. skins: the program's skins, or none
    // (nothing is drawn then). Throws std::runtime_error when a control cannot
    // be made.
    MainWindow(QDate today, DesktopShell shell, MessageBox messageBox, Skins* skins = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Where the user's doings go; set before the window is shown.
    void setListener(presenter::MainViewListener* listener) override { m_listener = listener; }

    // The control of that name, or nullptr.
    template <typename T = QWidget>
    T* control(const QString& name) const {
        return findChild<T*>(name);
    }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QMenu* trayMenu() const { return m_trayMenu; }
    void centreOnScreen();

    // presenter::MainView
    presenter::MainForm readForm() const override;
    void applyForm(const presenter::MainForm& form) override;
    void setCaption(const std::string& caption) override;
    void showClock(const std::string& timeText, const std::string& uptimeText) override;
    void showCalendar(const std::string& lunarText, const std::string& weekdayText) override;
    using presenter::MainView::ask;
    bool ask(const presenter::MessageBoxContent& content) override;
    void notify(const std::string& text, const std::string& title) override;
    void focus(presenter::FocusTarget target) override;
    bool isShown() const override;
    bool isMinimised() const override;
    void showCentred() override;
    void showMinimised() override;
    void hideWindow() override;
    void showRestored() override;
    void bringForward() override;
    bool trayAvailable() const override;
    void putTrayIcon(const std::string& toolTip) override;
    void setTrayTip(const std::string& toolTip) override;
    void setTrayMenu(const presenter::TrayMenu& menu) override;
    void removeTrayIcon() override;
    void setAnimationRunning(bool running) override;
    void startSkinning() override;
    void applySkin(int number) override;
    void exitProgram(int code) override;

protected:
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Sees the application's Quit: the session manager ending the session.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    template <typename T>
    T* requireControl(const char* name) const;

    void connectControls();
    void connectInputRules();
    void makeTrayIcon();
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    void stateChanged();

    DesktopShell m_shell;
    MessageBox m_messageBox;
    Skins* m_skins;
    presenter::MainViewListener* m_listener = nullptr;

    AnimationBox* m_animationBox;
    AnimationObject* m_animationObject;
    QLabel* m_timeLabel;
    QLabel* m_uptimeLabel;

    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;  // the tray icon's; outlives icon objects made anew
    bool m_trayIsStatusNotifier = false;
    bool m_animationStarted = false;
    bool m_centreWhenFramed = false;
    bool m_exiting = false;  // exitProgram() ran: a close is no longer a question
};

}  // namespace velmora::ui
