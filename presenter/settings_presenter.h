#pragma once

#include <functional>
#include <string>

#include "persist/settings.h"
#include "presenter/main_view.h"
#include "presenter/program_state.h"
#include "presenter/services.h"
#include "presenter/timers.h"

namespace velmora::presenter {

// The settings between the main window and the settings file (slot table in
// persist/settings.h).
class SettingsPresenter {
public:
    // The start-up skin: with the settings found, the restored SkinNumber; without
    // them the default skin, which becomes SkinNumber.
    using StartUpSkin = std::function<void()>;

    SettingsPresenter(MainView& view, const Services& services, ProgramState& state);

    // The creation-sequence step: the file's slots into ProgramState; when settings
    // were found, settingsFoundAtStart = true, the form restored and the start-up
    // skin; otherwise settingsFoundAtStart = false and the defaults: the date box
    // on today, the start-up skin, both drop-downs on their first item, no
    // repeating task recorded and the warning lead "30". Nothing is written. A
    // file that is there but cannot be read (too large, a folder, no permission)
    // is never written either, and the tray says so once, on the next turn.
    void startUp(const StartUpSkin& startUpSkin);

    // The tray's notice for a settings file that cannot be read.
    static std::string unreadableText();

    // 保存: the form into slots 1 to 15. The repeat record and its markers stay
    // as they are: only starting and cancelling a repeating task change them.
    // False when the file could not be written. Does not reload the slots.
    bool save();

    // The file's slots into ProgramState::settingsSlots; false, with the slots as
    // they were, when the file holds no settings.
    bool load();

    // What a save writes: the form and the state's skin number and joined target.
    persist::SettingsForm settingsForm() const;

private:
    MainView& m_view;
    const Services& m_services;
    ProgramState& m_state;
    AliveToken m_alive;
};

// The form as the settings file keeps it and back. The timing mode is not
// kept: a restored form leaves the radio buttons as they are.
persist::SettingsForm ToSettingsForm(const MainForm& form, int skinNumber,
                                     const std::string& targetText);
MainForm FromSettingsForm(const persist::SettingsForm& saved, schedule::TimingMode mode);

}  // namespace velmora::presenter
