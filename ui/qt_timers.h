#pragma once

#include <chrono>

#include "presenter/timers.h"

namespace velmora::ui {

// The presenters' timers on Qt's event loop: precise single-shot QTimers, and
// queued calls for later().
class QtTimers final : public presenter::Timers {
public:
    std::unique_ptr<presenter::Timer> make(std::function<void()> due) override;
    void later(std::function<void()> work) override;
    std::chrono::milliseconds now() const override;  // the steady clock
};

}  // namespace velmora::ui
