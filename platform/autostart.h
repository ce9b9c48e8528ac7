#pragma once

#include <string_view>

namespace velmora::platform {

// The argument on the logon entry's command line: a program started by the entry waits in
// the tray instead of taking the screen and the keyboard at every logon.
inline constexpr std::string_view kLogonArgument = "--tray";

// What the entry named after a program file's name does at the next logon.
enum class AutostartState {
    Missing,      // there is none
    Current,      // it starts that very program file with kLogonArgument
    Stale,        // it starts something else: another program file (a copy moved or installed
                  // elsewhere), or this one in another way
    Older,        // the user's entry starts this very program file with no argument, as older
                  // versions wrote it
    SwitchedOff,  // the user switched it off in the desktop's settings: it starts nothing
};

// The user's list of programs started at logon. An entry is named after a program file's name
// (the last component of its path), so there is at most one entry per file name; it starts a
// program file with kLogonArgument.
//
// Each change reports whether the system did what was asked; tests check it, and the program
// tells the user when a repeating task will not come back after a restart.
class AutostartStore {
public:
    virtual ~AutostartStore() = default;

    // The entry named after programPath's file name, compared with what add() would write.
    virtual AutostartState state(std::string_view programPath) const = 0;

    // Writes the entry named after programPath's file name so that it starts programPath with
    // kLogonArgument, in place of any entry of that name. SetAutostart never calls it on an
    // entry the user switched off.
    virtual bool add(std::string_view programPath) = 0;

    // Removes the entry named after programPath's file name, switched off or not.
    virtual bool remove(std::string_view programPath) = 0;

    // Whether an entry named after programPath's file name exists, whatever it starts.
    bool exists(std::string_view programPath) const {
        return state(programPath) != AutostartState::Missing;
    }
};

// The program's logon-entry operation. add: an entry that already starts the program as add()
// writes it stays as it is; one that starts anything else is written anew; one the user
// switched off stays off and untouched (the user's choice), and the answer is false, since the
// program will not start at logon. !add: the entry goes, when there is one, switched off or
// not. True when the entry is now as asked.
//
//   SetAutostart(store, "/opt/velmora/velmora", true);   // adds velmora's entry
//   SetAutostart(store, "/opt/velmora/velmora", true);   // finds it: no change
//   SetAutostart(store, "/new/place/velmora", true);     // points it at the new place
//   SetAutostart(store, "/elsewhere/velmora", false);    // removes it
inline bool SetAutostart(AutostartStore& store, std::string_view programPath, bool add) {
    const AutostartState state = store.state(programPath);
    if (!add) {
        return state == AutostartState::Missing || store.remove(programPath);
    }
    switch (state) {
        case AutostartState::Current:
            return true;
        case AutostartState::SwitchedOff:
            return false;
        case AutostartState::Missing:
        case AutostartState::Stale:
        case AutostartState::Older:
            break;
    }
    return store.add(programPath);
}

}  // namespace velmora::platform
