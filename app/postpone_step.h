#pragma once

#include <chrono>

namespace velmora::app {

// How far 推迟5分钟 puts the next action off: SchedulePresenter::kPostpone.
// Only a build with its tests reads VELMORA_TEST_POSTPONE_SECONDS (a whole
// number of seconds, 1 to 300) instead, so the end-to-end tests can watch a
// postponed action run without waiting minutes; an installed program never
// does.
std::chrono::seconds PostponeStep();

}  // namespace velmora::app
