#include "presenter/warning_presenter.h"

#include <chrono>
#include <utility>

#include "texts/catalogue.h"

namespace velmora::presenter {

std::string WarningFirstLine(const std::string& actionText) {
    return texts::Text(texts::TextId::WarningFirstLine, {actionText});
}

WarningPresenter::WarningPresenter(WarningViewFactory& views, Timers& timers)
    : m_views(views), m_timers(timers), m_timer(timers.make([this] { advance(); })) {
}

WarningPresenter::~WarningPresenter() {
    if (m_view != nullptr) {
        std::exchange(m_view, nullptr)->closeWindow();
    }
}

void WarningPresenter::open(const std::string& actionText, std::chrono::milliseconds untilAction) {
    if (m_view != nullptr) {
        m_view->bringForward(mayTakeKeyboard(*m_view));
        return;
    }
    WarningView& view = m_views.makeView(*this);
    m_view = &view;
    // The window's size as the window system reports it, not the design's: the
    // slide-in is counted from it.
    const ViewSize size = view.outerSize();
    m_countdown.emplace(untilAction, size.height);
    m_openedAt = m_timers.now();
    view.setFirstLine(WarningFirstLine(actionText));
    view.setSecondsText(m_countdown->secondsText());
    // Placed before it is shown, so it never flashes up anywhere else.
    const schedule::WarningTrack track =
        schedule::TrackWarningWindow(view.workArea(), size.width, size.height);
    view.place(track.left, track.startTop);
    view.showWindow(mayTakeKeyboard(view));
    advance();
}

bool WarningPresenter::mayTakeKeyboard(const WarningView& view) {
    // Someone typing in another program goes on typing there: the window only
    // shows, and a keystroke meant elsewhere never reaches its buttons. From
    // one of ours (the main window) the user is looking at us already.
    return view.activeWindowIsOurs();
}

void WarningPresenter::advance() {
    if (m_view == nullptr) {
        return;
    }
    // The top is read back each time: a step moves on from wherever the window
    // stands, also where the desktop placed it itself.
    apply(m_countdown->next(m_view->top(), m_timers.now() - m_openedAt));
}

void WarningPresenter::apply(const schedule::WarningStep& step) {
    if (step.end) {
        m_timer->stop();
        m_countdown.reset();
        std::exchange(m_view, nullptr)->closeWindow();
        return;
    }
    if (step.top) {
        m_view->moveTop(*step.top);
    }
    if (step.alpha) {
        m_view->setAlpha(*step.alpha);
    }
    if (step.secondsText) {
        m_view->setSecondsText(*step.secondsText);
    }
    // Re-arming drops a wait in progress: after a click, the slide-out's step
    // is what comes next.
    m_timer->start(std::chrono::milliseconds{step.waitMs});
}

void WarningPresenter::closeClicked() {
    if (m_view == nullptr) {
        return;
    }
    const auto step = m_countdown->closeClicked(m_view->top(), m_view->outerSize().height);
    if (step) {
        apply(*step);
    }
}

void WarningPresenter::close() {
    if (m_view == nullptr) {
        return;
    }
    m_timer->stop();
    m_countdown.reset();
    std::exchange(m_view, nullptr)->closeWindow();
}

void WarningPresenter::setChoices(std::function<void()> cancel, std::function<void()> postpone) {
    m_cancel = std::move(cancel);
    m_postpone = std::move(postpone);
}

void WarningPresenter::cancelClicked() {
    if (m_view != nullptr && m_cancel) {
        m_cancel();
    }
}

void WarningPresenter::postponeClicked() {
    if (m_view != nullptr && m_postpone) {
        m_postpone();
    }
}

void WarningPresenter::closedBySystem() {
    // The count stops here and nothing else happens; the view has gone by itself.
    m_timer->stop();
    m_countdown.reset();
    m_view = nullptr;
}

}  // namespace velmora::presenter
