// The settings step of the start-up with a fake view: a file that cannot be read is told
// once and never written.

#include "presenter/settings_presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "persist/gbk.h"
#include "persist/profile_file.h"
#include "platform/fake/fake_autostart.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_power.h"
#include "presenter/fake/fake_main_view.h"
#include "presenter/fake/fake_timers.h"
#include "tests/support/test_support.h"

namespace velmora::presenter {
namespace {

using namespace std::chrono;

class SettingsPresenterTest : public ::testing::Test {
protected:
    // One start-up step, and the turn of the event loop after it.
    // Gives whether a save afterwards went through.
    bool startUpAndSave() {
        ProgramState state;
        SettingsPresenter presenter(m_view, m_services, state);
        presenter.startUp({});
        m_timers.settle();
        EXPECT_FALSE(state.settingsFoundAtStart);
        return presenter.save();
    }

    velmora::testing::TempDir m_dir;
    const persist::ProfileFile m_file{m_dir / "delp.ini"};
    platform::FakeClock m_clock{platform::LocalMillis{hours{24 * 19844}}, 3'600'000};
    FakeTimers m_timers{m_clock};
    platform::FakeAutostart m_autostart;
    platform::FakePower m_power;
    Services m_services{m_clock, m_file, m_autostart, m_power, "/opt/velmora/velmora", m_timers};
    FakeMainView m_view;
};

TEST_F(SettingsPresenterTest, AFileTooLargeToReadIsToldOnceAndLeftAlone) {
    const std::string head = persist::Utf8ToGbk("[配置1]\r\n配置=8\r\n");
    velmora::testing::WriteBytes(m_file.path(), head);
    std::filesystem::resize_file(m_file.path(), (16u << 20) + 1);  // sparse
    const auto written = std::filesystem::last_write_time(m_file.path());

    EXPECT_FALSE(startUpAndSave());
    EXPECT_EQ(m_view.notices, std::vector<std::string>{SettingsPresenter::unreadableText()});
    EXPECT_TRUE(m_view.boxes.empty());
    EXPECT_EQ(std::filesystem::file_size(m_file.path()), (16u << 20) + 1);
    EXPECT_EQ(std::filesystem::last_write_time(m_file.path()), written);
    EXPECT_EQ(velmora::testing::ReadBytes(m_file.path()).substr(0, head.size()), head);
}

TEST_F(SettingsPresenterTest, ANoticeStillQueuedWhenThePresenterGoesIsDropped) {
    velmora::testing::WriteBytes(m_file.path(), "");
    std::filesystem::resize_file(m_file.path(), (16u << 20) + 1);
    {
        ProgramState state;
        SettingsPresenter presenter(m_view, m_services, state);
        presenter.startUp({});
    }
    m_timers.settle();
    EXPECT_TRUE(m_view.notices.empty());
}

TEST_F(SettingsPresenterTest, AMissingOrEmptyFileIsNoFault) {
    EXPECT_TRUE(startUpAndSave());  // no file: the first start
    velmora::testing::WriteBytes(m_file.path(), "");
    EXPECT_TRUE(startUpAndSave());
    velmora::testing::WriteBytes(m_file.path(), std::string((16u << 20) - 1, '\n'));
    EXPECT_TRUE(startUpAndSave());
    EXPECT_TRUE(m_view.notices.empty());
}

}  // namespace
}  // namespace velmora::presenter
