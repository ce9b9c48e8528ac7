#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/power.h"

namespace velmora::platform {

// Records every request in order, and takes them all unless told otherwise:
// setRefusing() refuses every request from then on; script() gives the
// answers to the next requests, one each, before the standing answer applies
// again. An answer of nullopt is no answer at all: the request stays silent
// until answer() gives it one late.
//
// As a backend must, it tells nothing inside request(): what it tells goes
// through the function given to deliverThrough() (a test's event loop: the
// fake timers' later()), or, without one, waits for deliver().
//
// With a session manager (setSessionManager), PowerOff, Reboot and LogOff go
// to it, and askedSessionManager() is told before the answer.
//
//   power.deliverThrough([&](auto work) { timers.later(std::move(work)); });
//   power.script({PowerResult::Busy, PowerResult::Busy});  // busy twice, then taken
//   power.script({std::nullopt});                          // never answers the next one
class FakePower final : public Power {
public:
    using Post = std::function<void(std::function<void()>)>;

    struct Request {
        PowerRequest request;
        bool interactive;
        bool operator==(const Request&) const = default;
    };

    void request(PowerRequest request, bool interactive, PowerProgress progress) override {
        const std::size_t index = m_requests.size();
        m_requests.push_back({request, interactive});
        std::optional<PowerResult> answer = m_standing;
        if (!m_script.empty()) {
            answer = m_script.front();
            m_script.pop_front();
        }
        const bool viaSessionManager = m_sessionManager && (request == PowerRequest::PowerOff ||
                                                            request == PowerRequest::Reboot ||
                                                            request == PowerRequest::LogOff);
        if (viaSessionManager && progress.askedSessionManager) {
            post(progress.askedSessionManager);
        }
        if (!answer) {
            m_silent.emplace(index, std::move(progress.done));
            return;
        }
        if (progress.done) {
            post([done = std::move(progress.done), result = *answer] { done(result); });
        }
    }

    // The answer, late, to the request at `index` in requests() that got none
    // so far. False when that one has had its answer.
    bool answer(std::size_t index, PowerResult result) {
        const auto found = m_silent.find(index);
        if (found == m_silent.end()) {
            return false;
        }
        std::function<void(PowerResult)> done = std::move(found->second);
        m_silent.erase(found);
        if (done) {
            post([done = std::move(done), result] { done(result); });
        }
        return true;
    }

    // Runs what was told while no deliverThrough() function was given, and
    // what that queues in turn. Returns how many ran.
    int deliver() {
        int ran = 0;
        while (!m_queue.empty()) {
            std::function<void()> work = std::move(m_queue.front());
            m_queue.pop_front();
            work();
            ++ran;
        }
        return ran;
    }

    void deliverThrough(Post post) { m_post = std::move(post); }

    const std::vector<Request>& requests() const { return m_requests; }
    void setRefusing(bool refusing) {
        m_standing = refusing ? PowerResult::Refused : PowerResult::Taken;
    }
    // The answer to every request that no script covers; nullopt: none.
    void setAnswer(std::optional<PowerResult> answer) { m_standing = answer; }
    void script(std::initializer_list<std::optional<PowerResult>> answers) {
        m_script.insert(m_script.end(), answers.begin(), answers.end());
    }
    void setSessionManager(bool present) { m_sessionManager = present; }

private:
    void post(std::function<void()> work) {
        if (m_post) {
            m_post(std::move(work));
        } else {
            m_queue.push_back(std::move(work));
        }
    }

    std::vector<Request> m_requests;
    std::deque<std::optional<PowerResult>> m_script;
    std::optional<PowerResult> m_standing = PowerResult::Taken;
    bool m_sessionManager = false;
    std::map<std::size_t, std::function<void(PowerResult)>> m_silent;
    Post m_post;
    std::deque<std::function<void()>> m_queue;
};

}  // namespace velmora::platform
