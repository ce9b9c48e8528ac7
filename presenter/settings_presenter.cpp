#include "presenter/settings_presenter.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "presenter/input_rules.h"
#include "texts/catalogue.h"

namespace velmora::presenter {

persist::SettingsForm ToSettingsForm(const MainForm& form, int skinNumber,
                                     const std::string& targetText) {
    persist::SettingsForm saved;
    saved.skinNumber = skinNumber;
    saved.repetition = form.repetition;
    saved.action = form.action;
    saved.warningTicked = form.warn;
    saved.warningSeconds = form.lead;
    saved.targetText = targetText;
    saved.date = form.date;
    saved.hour = form.hour;
    saved.minute = form.minute;
    saved.second = form.second;
    saved.bootHours = form.bootHours;
    saved.bootMinutes = form.bootMinutes;
    saved.countdownHours = form.countdownHours;
    saved.countdownMinutes = form.countdownMinutes;
    saved.countdownSeconds = form.countdownSeconds;
    return saved;
}

MainForm FromSettingsForm(const persist::SettingsForm& saved, schedule::TimingMode mode) {
    MainForm form;
    form.mode = mode;
    form.date = saved.date;
    form.hour = saved.hour;
    form.minute = saved.minute;
    form.second = saved.second;
    form.bootHours = saved.bootHours;
    form.bootMinutes = saved.bootMinutes;
    form.countdownHours = saved.countdownHours;
    form.countdownMinutes = saved.countdownMinutes;
    form.countdownSeconds = saved.countdownSeconds;
    form.repetition = saved.repetition;
    form.action = saved.action;
    form.warn = saved.warningTicked;
    form.lead = saved.warningSeconds;
    return form;
}

SettingsPresenter::SettingsPresenter(MainView& view, const Services& services, ProgramState& state)
    : m_view(view), m_services(services), m_state(state) {
}

persist::SettingsForm SettingsPresenter::settingsForm() const {
    return ToSettingsForm(m_view.readForm(), m_state.skinNumber, m_state.scheduleTarget.joinedText);
}

std::string SettingsPresenter::unreadableText() {
    return texts::Text(texts::TextId::SettingsUnreadable);
}

bool SettingsPresenter::load() {
    std::optional<std::vector<std::string>> loaded = persist::LoadSettings(m_services.settingsFile);
    if (!loaded) {
        return false;
    }
    m_state.settingsSlots = std::move(*loaded);
    return true;
}

bool SettingsPresenter::save() {
    return persist::SaveSettings(m_services.settingsFile, settingsForm());
}

void SettingsPresenter::startUp(const StartUpSkin& startUpSkin) {
    const MainForm shown = m_view.readForm();
    if (load()) {
        m_state.settingsFoundAtStart = true;
        const persist::SettingsForm saved = persist::SettingsFormFromSlots(m_state.settingsSlots);
        m_state.skinNumber = saved.skinNumber;
        m_state.scheduleTarget.joinedText = saved.targetText;
        m_view.applyForm(WithInputRules(FromSettingsForm(saved, shown.mode)));
        if (startUpSkin) {
            startUpSkin();
        }
        return;
    }
    m_state.settingsFoundAtStart = false;
    if (m_services.settingsFile.unreadable()) {
        m_services.timers.later(m_alive.guard(
            [this] { m_view.notify(unreadableText(), texts::Text(texts::TextId::NoticeTitle)); }));
    }
    MainForm defaults = shown;
    const std::chrono::year_month_day today = base::LocalDay(m_services.clock.localNow());
    defaults.date = base::MakeDateTime(static_cast<int>(today.year()),
                                       static_cast<int>(unsigned{today.month()}),
                                       static_cast<int>(unsigned{today.day()}), 0, 0, 0);
    if (startUpSkin) {
        startUpSkin();
    }
    defaults.action = 0;
    defaults.repetition = 0;
    defaults.lead = "30";
    m_view.applyForm(WithInputRules(defaults));
    // No repeating task is recorded, so the start-up re-arm finds none.
    m_state.settingsSlots.resize(
        std::max(m_state.settingsSlots.size(), std::size_t{persist::kSettingsSlotCount}));
    m_state.settingsSlots[19] = "0";
    m_state.settingsSlots[20] = "0";
}

}  // namespace velmora::presenter
