#include "platform/linux/x11_display_power.h"

#include <utility>

#include <QGuiApplication>

// After Qt: Xlib's macros (Bool, Status, None, …) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace velmora::platform {

namespace {

// Xlib's own error handler ends the process. While we talk to the server, a
// refused request is only noted; the handler is process-wide, which is safe
// because only the GUI thread uses Xlib.
bool g_xError = false;

int NoteXError(Display*, XErrorEvent*) {
    g_xError = true;
    return 0;
}

class XlibDpms final : public X11DisplayPower::Server {
public:
    std::optional<X11DisplayOff> unusable() override {
        Display* x = display();
        if (x == nullptr) {
            return X11DisplayOff::NotX11;
        }
        int eventBase = 0;
        int errorBase = 0;
        if (!DPMSQueryExtension(x, &eventBase, &errorBase) || !DPMSCapable(x)) {
            return X11DisplayOff::NoDpms;
        }
        return std::nullopt;
    }

    std::optional<State> state() override {
        Display* x = display();
        if (x == nullptr) {
            return std::nullopt;
        }
        CARD16 level = 0;
        BOOL enabled = False;
        if (!DPMSInfo(x, &level, &enabled)) {
            return std::nullopt;
        }
        return State{enabled != False, LevelOf(level)};
    }

    bool setEnabled(bool enabled) override {
        return send([enabled](Display* x) { enabled ? DPMSEnable(x) : DPMSDisable(x); });
    }

    bool forceOff() override {
        return send([](Display* x) { DPMSForceLevel(x, DPMSModeOff); });
    }

private:
    static Display* display() {
        auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11->display() : nullptr;
    }

    static Level LevelOf(CARD16 level) {
        switch (level) {
            case DPMSModeStandby:
                return Level::Standby;
            case DPMSModeSuspend:
                return Level::Suspend;
            case DPMSModeOff:
                return Level::Off;
            default:
                return Level::On;
        }
    }

    template <typename Request>
    static bool send(Request request) {
        Display* x = display();
        if (x == nullptr) {
            return false;
        }
        g_xError = false;
        const auto previousHandler = XSetErrorHandler(NoteXError);
        request(x);
        // A round trip, so a refusal arrives while our handler is in place.
        XSync(x, False);
        XSetErrorHandler(previousHandler);
        return !g_xError;
    }
};

}  // namespace

std::unique_ptr<X11DisplayPower::Server> X11DisplayPower::XlibServer() {
    return std::make_unique<XlibDpms>();
}

X11DisplayPower::X11DisplayPower(std::unique_ptr<Server> server, std::chrono::milliseconds poll)
    : m_server(std::move(server)) {
    m_restoreTimer.setInterval(poll);
    QObject::connect(&m_restoreTimer, &QTimer::timeout, [this] { restoreOnceAwake(); });
}

X11DisplayOff X11DisplayPower::forceOff() {
    if (const std::optional<X11DisplayOff> unusable = m_server->unusable()) {
        return *unusable;
    }
    const std::optional<Server::State> before = m_server->state();
    if (!before) {
        return X11DisplayOff::Failed;
    }
    // Disabled by the user, or enabled only by us a moment ago and not yet
    // given back: either way it is to be disabled once the displays are on.
    const bool restore = !before->enabled || m_restoreTimer.isActive();
    if (!before->enabled && !m_server->setEnabled(true)) {
        return X11DisplayOff::Failed;
    }
    const bool off = m_server->forceOff();
    if (restore) {
        m_restoreTimer.start();
    }
    return off ? X11DisplayOff::Done : X11DisplayOff::Failed;
}

void X11DisplayPower::restoreOnceAwake() {
    const std::optional<Server::State> now = m_server->state();
    if (now && now->level != Server::Level::On) {
        return;  // still dark: disabling DPMS now would switch the displays on
    }
    // Gone from X, or the user turned DPMS off again meanwhile: nothing to give back.
    if (now && now->enabled) {
        m_server->setEnabled(false);
    }
    m_restoreTimer.stop();
}

}  // namespace velmora::platform
