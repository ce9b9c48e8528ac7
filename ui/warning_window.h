#pragma once

#include <functional>

#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "presenter/warning_view.h"
#include "presenter/warning_window_design.h"

namespace velmora::ui {

class TransparentLabel;

// The small window that slides up at the bottom right of the screen before the
// power action and counts the last seconds down: 239 x 85, frameless, green,
// clipped to a rounded rectangle, out of the taskbar, and kept above the other
// windows so that no window and no panel hides it. It is the Qt side of
// presenter::WarningView: it shows what it is told and reports its buttons, and
// Esc as its "取消本次"; its life (where it goes, how it fades, what it counts,
// when it goes) is the presenter's.
//
// It goes when closed: by closeWindow() or by the system (Alt+F4), on the next
// turn of the event loop (WA_DeleteOnClose); a window closed by the system
// tells its listener, and so does one deleted while it is still open.
//
// Where the desktop does not let a window place or fade itself (Wayland), it
// shows where the compositor puts it, opaque, and still counts down and goes:
// top() reads back where it is.
class WarningWindow : public QWidget, public presenter::WarningView {
    Q_OBJECT

public:
    // Its size, controls, outline and colours are presenter/warning_window_design.h's.

    // The outline: the window's rectangle with its corners rounded by an ellipse
    // of d x d pixels, d = presenter::WarningOutlineDiameter (17 at 239 x 85).
    static QRegion roundedOutline(QSize size);

    // Font families in order of preference, each list ending in faces found on
    // Linux desktops; Qt takes the first installed one that has the glyph.
    static QStringList closeButtonFamilies();  // a heavy sans for "X"
    static QStringList secondsFamilies();      // a Song (Ming) serif face
    // The font of the design: the window font for FontFace::Window.
    static QFont fontOf(const presenter::FontDesign& design);

    // Not shown yet, its labels empty; its close button reports to `listener`
    // (none: the button does nothing). icon: the program's icon.
    explicit WarningWindow(const QIcon& icon, presenter::WarningViewListener* listener = nullptr);
    // Not shown yet, with the first line for actionText (关机) and the seconds
    // label showing leadText as typed (30): the window as it opens, for a look
    // at it without anything driving it.
    WarningWindow(const QString& actionText, const QString& leadText, const QIcon& icon);
    ~WarningWindow() override;

    int alpha() const { return m_alpha; }  // 255 until the first setAlpha()

    // presenter::WarningView, in Qt's global coordinates; its work area is the
    // available geometry of the screen it is on (the primary one until it is
    // placed).
    schedule::DesktopArea workArea() const override;
    presenter::ViewSize outerSize() const override;
    int top() const override;
    void place(int left, int top) override;
    void moveTop(int top) override;
    void setAlpha(int alpha) override;
    void setFirstLine(const std::string& text) override;
    void setSecondsText(const std::string& text) override;
    // Ours when one of the program's windows has the keyboard. X11 tells Qt
    // only whether it is one of ours, so "none" counts as another program's.
    bool activeWindowIsOurs() const override;
    void showWindow(bool activate) override;
    void bringForward(bool activate) override;
    void closeWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(void (presenter::WarningViewListener::*click)());
    // The listener, once: nothing is reported after the window has closed.
    presenter::WarningViewListener* takeListener();

    presenter::WarningViewListener* m_listener;
    TransparentLabel* m_firstLine;
    TransparentLabel* m_secondsLabel;
    int m_alpha = 255;
};

// Makes the Qt warning windows for presenter::WarningPresenter, which opens
// them one at a time and runs their lives; the window made last goes with the
// factory, at once, when it is still there.
class WarningWindowFactory final : public presenter::WarningViewFactory {
public:
    // The skin step for a new window, run before it is shown. Empty: the window
    // keeps its own look.
    using SkinStep = std::function<void(QWidget& window)>;

    // icon: the program's icon, the one of the main window and the tray.
    explicit WarningWindowFactory(QIcon icon, SkinStep skinStep = {});
    ~WarningWindowFactory() override;
    WarningWindowFactory(const WarningWindowFactory&) = delete;
    WarningWindowFactory& operator=(const WarningWindowFactory&) = delete;

    presenter::WarningView& makeView(presenter::WarningViewListener& listener) override;

    // The window made last until Qt deletes it (a closed one goes on the next
    // turn of the event loop), else nullptr.
    WarningWindow* lastWindow() const { return m_window.data(); }

private:
    QIcon m_icon;
    SkinStep m_skinStep;
    QPointer<WarningWindow> m_window;  // the one made last
};

}  // namespace velmora::ui
