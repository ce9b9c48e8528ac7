#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/autostart.h"
#include "platform/program_location.h"

namespace velmora::platform {

// Logon entries in memory: file name -> what the entry starts and whether the user switched it
// off. A test can plant entries as older versions or the user left them, make every change
// fail, and count the changes made.
class FakeAutostart final : public AutostartStore {
public:
    struct Entry {
        std::vector<std::string> command;  // the program, then its arguments
        bool switchedOff = false;
        bool marked = false;  // set by a test; a rewrite loses it
        bool operator==(const Entry&) const = default;
    };

    AutostartState state(std::string_view programPath) const override {
        const auto found = m_entries.find(nameOf(programPath));
        if (found == m_entries.end()) {
            return AutostartState::Missing;
        }
        if (found->second.switchedOff) {
            return AutostartState::SwitchedOff;
        }
        if (found->second.command == commandFor(programPath)) {
            return AutostartState::Current;
        }
        return found->second.command == std::vector<std::string>{std::string(programPath)}
                   ? AutostartState::Older
                   : AutostartState::Stale;
    }
    bool add(std::string_view programPath) override {
        if (m_failing || nameOf(programPath).empty()) {
            return false;
        }
        m_entries[nameOf(programPath)] = Entry{commandFor(programPath)};
        ++m_changes;
        return true;
    }
    bool remove(std::string_view programPath) override {
        if (m_failing || m_entries.erase(nameOf(programPath)) == 0) {
            return false;
        }
        ++m_changes;
        return true;
    }

    const std::map<std::string, Entry>& entries() const { return m_entries; }
    // The program the entry of that file name starts; empty without one.
    std::string programOf(const std::string& fileName) const {
        const auto found = m_entries.find(fileName);
        return found == m_entries.end() || found->second.command.empty()
                   ? std::string{}
                   : found->second.command.front();
    }
    // An entry that starts programPath with these arguments (none: as older versions wrote it).
    void plant(const std::string& fileName, const std::string& programPath,
               std::vector<std::string> arguments = {}) {
        Entry entry;
        entry.command.push_back(programPath);
        entry.command.insert(entry.command.end(), arguments.begin(), arguments.end());
        m_entries[fileName] = entry;
    }
    void switchOff(const std::string& fileName) { m_entries.at(fileName).switchedOff = true; }
    void mark(const std::string& fileName) { m_entries.at(fileName).marked = true; }
    void setFailing(bool failing) { m_failing = failing; }
    int changes() const { return m_changes; }

    // What add() writes for a program.
    static std::vector<std::string> commandFor(std::string_view programPath) {
        return {std::string(programPath), std::string(kLogonArgument)};
    }

private:
    static std::string nameOf(std::string_view programPath) {
        return SplitProgramPath(std::string(programPath)).fileName;
    }

    std::map<std::string, Entry> m_entries;
    bool m_failing = false;
    int m_changes = 0;
};

}  // namespace velmora::platform
