#pragma once

#include <string>
#include <vector>

#include "presenter/main_view.h"

namespace velmora::test {

// A main window listener that only writes down what it is told, by the
// handlers' names, for the drivers of view_driver.h.
class RecordingListener final : public presenter::MainViewListener {
public:
    std::vector<std::string> heard;

    void startClicked() override { heard.emplace_back("startClicked"); }
    void cancelClicked() override { heard.emplace_back("cancelClicked"); }
    void saveClicked() override { heard.emplace_back("saveClicked"); }
    void skinClicked() override { heard.emplace_back("skinClicked"); }
    void executeNowClicked() override { heard.emplace_back("executeNowClicked"); }
    void clearClicked() override { heard.emplace_back("clearClicked"); }
    void exitClicked() override { heard.emplace_back("exitClicked"); }
    void closeRequested() override { heard.emplace_back("closeRequested"); }
    void sessionEnding() override { heard.emplace_back("sessionEnding"); }
    // The window's moves, shows and state changes come with every doing of a
    // test and say nothing about it.
    void windowStateChanged() override {}
    void trayClicked(presenter::TrayClick, bool) override { heard.emplace_back("trayClicked"); }
    void trayMenuAboutToShow() override { heard.emplace_back("trayMenuAboutToShow"); }
    void trayMenuChosen(presenter::TrayChoice) override { heard.emplace_back("trayMenuChosen"); }

    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(heard);
        return taken;
    }
};

}  // namespace velmora::test
