#pragma once

#include <deque>
#include <initializer_list>
#include <vector>

#include "platform/power.h"

namespace velmora::platform {

// Records every request in order, and takes them all unless told otherwise:
// setRefusing() refuses every request from then on; script() gives the
// answers to the next requests, one each, before the standing answer applies
// again.
//
//   power.script({PowerResult::Busy, PowerResult::Busy});  // busy twice, then taken
class FakePower final : public Power {
public:
    struct Request {
        PowerRequest request;
        bool interactive;
        bool operator==(const Request&) const = default;
    };

    PowerResult request(PowerRequest request, bool interactive) override {
        m_requests.push_back({request, interactive});
        if (!m_script.empty()) {
            const PowerResult scripted = m_script.front();
            m_script.pop_front();
            return scripted;
        }
        return m_standing;
    }

    const std::vector<Request>& requests() const { return m_requests; }
    void setRefusing(bool refusing) {
        m_standing = refusing ? PowerResult::Refused : PowerResult::Taken;
    }
    // The answer to every request that no script covers.
    void setAnswer(PowerResult answer) { m_standing = answer; }
    void script(std::initializer_list<PowerResult> answers) {
        m_script.insert(m_script.end(), answers.begin(), answers.end());
    }

private:
    std::vector<Request> m_requests;
    std::deque<PowerResult> m_script;
    PowerResult m_standing = PowerResult::Taken;
};

}  // namespace velmora::platform
