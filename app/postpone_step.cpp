#include "app/postpone_step.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "presenter/schedule_presenter.h"

namespace velmora::app {

std::chrono::seconds PostponeStep() {
    constexpr std::chrono::seconds kProgramStep = presenter::SchedulePresenter::kPostpone;
#ifdef VELMORA_TEST_POSTPONE_STEP
    // An environment variable rather than an option: the command line is the
    // user's and the packaged program is built without this, so no user meets it.
    if (const char* text = std::getenv("VELMORA_TEST_POSTPONE_SECONDS")) {
        const std::string_view value(text);
        int seconds = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error == std::errc{} && end == value.data() + value.size() && seconds >= 1 &&
            seconds <= kProgramStep.count()) {
            return std::chrono::seconds{seconds};
        }
    }
#endif
    return kProgramStep;
}

}  // namespace velmora::app
