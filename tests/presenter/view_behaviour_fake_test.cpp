// The table of the main window's behaviour (tests/support/view_behaviour_cases.h)
// against the fake view's model of the keyboard and the mouse: the fake the
// presenter tests use is held to what the real views do.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "presenter/fake/fake_main_view.h"
#include "presenter/main_window_design.h"
#include "tests/support/recording_listener.h"
#include "tests/support/view_behaviour_cases.h"
#include "tests/support/view_driver.h"

namespace velmora::test {
namespace {

class FakeViewDriver final : public ViewDriver {
public:
    FakeViewDriver() {
        m_view.listener = &m_listener;
        // The boxes start with their designed texts, as the real views' do.
        for (const presenter::ControlPlace& place : presenter::MainWindowControls()) {
            m_view.restoreBox(place.name, presenter::ControlText(place));
        }
    }

    std::string view() const override { return "fake"; }
    void write(std::string_view box, std::string_view text) override { m_view.writeBox(box, text); }
    void restore(std::string_view box, std::string_view text) override {
        m_view.restoreBox(box, text);
    }
    void focus(std::string_view control) override { m_view.focusControl(control); }
    void selectAll(std::string_view box) override { m_view.selectAllOf(box); }
    void type(std::string_view text) override { m_view.typeText(text); }
    void press(ViewKey key) override {
        switch (key) {
            case ViewKey::Up:
                return m_view.pressKey(presenter::FakeKey::Up);
            case ViewKey::Down:
                return m_view.pressKey(presenter::FakeKey::Down);
            case ViewKey::Escape:
                return m_view.pressKey(presenter::FakeKey::Escape);
            case ViewKey::Enter:
                return m_view.pressKey(presenter::FakeKey::Enter);
            case ViewKey::Space:
                return m_view.pressKey(presenter::FakeKey::Space);
            case ViewKey::Tab:
                return m_view.pressKey(presenter::FakeKey::Tab);
            case ViewKey::Backspace:
                return m_view.pressKey(presenter::FakeKey::Backspace);
        }
    }
    void clickSpin(std::string_view box, int direction) override {
        m_view.stepSpin(box, direction);
    }
    void click(std::string_view button) override { m_view.clickControl(button); }
    void openList(std::string_view combo) override {
        m_view.focusControl(combo);
        m_view.openList = combo;
    }
    bool listOpen(std::string_view combo) const override { return m_view.openList == combo; }
    std::string text(std::string_view box) const override {
        const std::string* text = m_view.boxText(box);
        return text != nullptr ? *text : std::string();
    }
    std::string selectedText(std::string_view box) const override {
        return m_view.selectedText(box);
    }
    std::string focused() const override { return m_view.focusedControl; }
    std::vector<std::string> heard() override { return m_listener.take(); }
    // The fake has no places: the views' layouts are theirs.
    std::optional<ViewRect> place(std::string_view, int) override { return std::nullopt; }

private:
    RecordingListener m_listener;
    mutable presenter::FakeMainView m_view;
};

std::unique_ptr<ViewDriver> MakeFakeDriver() {
    return std::make_unique<FakeViewDriver>();
}

using FakeViewBehaviour = ViewBehaviourTest<MakeFakeDriver>;
TEST_P(FakeViewBehaviour, Holds) {
    runCase();
}
INSTANTIATE_TEST_SUITE_P(Table, FakeViewBehaviour, testing::ValuesIn(ViewBehaviourCases()),
                         ViewCaseName());

}  // namespace
}  // namespace velmora::test
