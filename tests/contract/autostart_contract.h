#pragma once

// The promises of platform::AutostartStore and SetAutostart, one suite for every store:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Linux, AutostartContract,
//                                  ::testing::Types<FakeAutostartBackend, XdgBackend>);
//
// A backend B brings the store and a way to see and change entries as the system holds them:
//   B::store                                          the AutostartStore under test
//   static std::string B::path(std::string_view)      a program path of the suite, written as
//                                                      "/opt/velmora/velmora", in the system's
//                                                      own form ("C:\opt\velmora\velmora.exe")
//   static std::vector<std::string> B::awkwardPaths()  paths of programs named like
//                                                      path("/x/velmora") that an entry must
//                                                      quote or escape to start exactly them
//   void B::plant(name, programPath)                  an entry of the program named `name`
//                                                      ("velmora") that starts programPath with
//                                                      no argument, as an older version of the
//                                                      program or another copy wrote it
//   void B::switchOff(name)                           switches that entry off, as the desktop's
//                                                      settings do
//   void B::mark(name), bool B::marked(name)          changes the entry in a way that changes
//                                                      nothing it starts; a rewrite loses it
//   std::optional<std::vector<std::string>>
//       B::startedCommand(name)                       what that entry starts, program first, read
//                                                      as the system would; nothing without one
//   bool B::switchedOff(name)                         whether the entry is switched off
//   std::size_t B::entryCount()                       how many entries there are
//   void B::makeUnavailable()                         makes every change of the store fail

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/autostart.h"
#include "platform/fake/fake_autostart.h"

namespace velmora::platform {

struct FakeAutostartBackend {
    FakeAutostart store;

    static std::string path(std::string_view neutral) { return std::string(neutral); }
    static std::vector<std::string> awkwardPaths() {
        return {"/opt/velmora/velmora", "/home/ann/my tools/velmora",
                "/home/ann/下载/定时 关机/velmora"};
    }
    void plant(const std::string& name, const std::string& programPath) {
        store.plant(name, programPath);
    }
    void switchOff(const std::string& name) { store.switchOff(name); }
    void mark(const std::string& name) { store.mark(name); }
    bool marked(const std::string& name) const { return store.entries().at(name).marked; }
    std::optional<std::vector<std::string>> startedCommand(const std::string& name) const {
        const auto found = store.entries().find(name);
        return found == store.entries().end() ? std::nullopt : std::optional(found->second.command);
    }
    bool switchedOff(const std::string& name) const { return store.entries().at(name).switchedOff; }
    std::size_t entryCount() const { return store.entries().size(); }
    void makeUnavailable() { store.setFailing(true); }
};

template <typename Backend>
class AutostartContract : public ::testing::Test {
protected:
    static std::string path(std::string_view neutral) { return Backend::path(neutral); }
    // What an entry of ours starts: the program, waiting in the tray.
    static std::optional<std::vector<std::string>> ours(const std::string& programPath) {
        return std::vector<std::string>{programPath, std::string(kLogonArgument)};
    }
    static std::optional<std::vector<std::string>> bare(const std::string& programPath) {
        return std::vector<std::string>{programPath};
    }

    Backend backend;
};

TYPED_TEST_SUITE_P(AutostartContract);

TYPED_TEST_P(AutostartContract, AddsAnEntryThatStartsExactlyTheProgramInTheTray) {
    for (const std::string& path : TypeParam::awkwardPaths()) {
        SCOPED_TRACE(path);
        ASSERT_EQ(this->backend.store.state(path), AutostartState::Missing);
        EXPECT_TRUE(SetAutostart(this->backend.store, path, true));
        EXPECT_EQ(this->backend.store.state(path), AutostartState::Current);
        EXPECT_EQ(this->backend.startedCommand("velmora"), this->ours(path));
        EXPECT_EQ(this->backend.entryCount(), 1u);
        EXPECT_TRUE(SetAutostart(this->backend.store, path, false));
        EXPECT_EQ(this->backend.store.state(path), AutostartState::Missing);
        EXPECT_EQ(this->backend.entryCount(), 0u);
    }
}

TYPED_TEST_P(AutostartContract, StartingTwiceWritesOnce) {
    auto& store = this->backend.store;
    ASSERT_TRUE(SetAutostart(store, this->path("/opt/velmora/velmora"), true));
    // A second write would lose the mark.
    this->backend.mark("velmora");
    EXPECT_EQ(store.state(this->path("/opt/velmora/velmora")), AutostartState::Current);
    EXPECT_TRUE(SetAutostart(store, this->path("/opt/velmora/velmora"), true));
    EXPECT_TRUE(this->backend.marked("velmora"));
    EXPECT_EQ(this->backend.entryCount(), 1u);
}

TYPED_TEST_P(AutostartContract, AnEntryThatStartsAnotherProgramFileIsWrittenAnew) {
    auto& store = this->backend.store;
    const std::string program = this->path("/opt/velmora/velmora");
    // A copy moved or installed elsewhere, and an older version's entry for this very file.
    for (const std::string& planted : {this->path("/old/place/velmora"), program}) {
        SCOPED_TRACE(planted);
        this->backend.plant("velmora", planted);
        EXPECT_EQ(store.state(program),
                  planted == program ? AutostartState::Older : AutostartState::Stale);
        EXPECT_TRUE(SetAutostart(store, program, true));
        EXPECT_EQ(this->backend.startedCommand("velmora"), this->ours(program));
        EXPECT_EQ(store.state(program), AutostartState::Current);
        EXPECT_EQ(this->backend.entryCount(), 1u);
    }
    EXPECT_TRUE(SetAutostart(store, program, false));
    EXPECT_EQ(store.state(program), AutostartState::Missing);
    EXPECT_EQ(this->backend.entryCount(), 0u);
}

TYPED_TEST_P(AutostartContract, AnEntryTheUserSwitchedOffStaysOff) {
    auto& store = this->backend.store;
    const std::string program = this->path("/opt/velmora/velmora");
    for (const std::string& planted : {this->path("/old/place/velmora"), program}) {
        SCOPED_TRACE(planted);
        this->backend.plant("velmora", planted);
        this->backend.switchOff("velmora");
        EXPECT_EQ(store.state(program), AutostartState::SwitchedOff);
        EXPECT_TRUE(store.exists(program));
        // Not what was asked: the program will not start at logon.
        EXPECT_FALSE(SetAutostart(store, program, true));
        EXPECT_TRUE(this->backend.switchedOff("velmora"));
        EXPECT_EQ(this->backend.startedCommand("velmora"), this->bare(planted));
    }
    // Cancelling removes it all the same.
    EXPECT_TRUE(SetAutostart(store, program, false));
    EXPECT_EQ(store.state(program), AutostartState::Missing);
    EXPECT_EQ(this->backend.entryCount(), 0u);
}

TYPED_TEST_P(AutostartContract, CancellingWithoutAnEntryChangesNothing) {
    auto& store = this->backend.store;
    this->backend.plant("other-program", this->path("/usr/bin/other-program"));
    EXPECT_TRUE(SetAutostart(store, this->path("/opt/velmora/velmora"), false));
    EXPECT_EQ(this->backend.startedCommand("other-program"),
              this->bare(this->path("/usr/bin/other-program")));
    EXPECT_EQ(this->backend.entryCount(), 1u);
}

TYPED_TEST_P(AutostartContract, EntriesAreNamedByTheProgramFileName) {
    auto& store = this->backend.store;
    ASSERT_TRUE(SetAutostart(store, this->path("/opt/velmora/velmora"), true));
    // The program renamed: a new entry under the new name, the old one stays.
    ASSERT_TRUE(SetAutostart(store, this->path("/opt/velmora/timer"), true));
    EXPECT_EQ(this->backend.startedCommand("velmora"),
              this->ours(this->path("/opt/velmora/velmora")));
    EXPECT_EQ(this->backend.startedCommand("timer"), this->ours(this->path("/opt/velmora/timer")));
    // A copy elsewhere with the old name cancels the old entry.
    EXPECT_TRUE(SetAutostart(store, this->path("/usr/local/bin/velmora"), false));
    EXPECT_EQ(this->backend.startedCommand("velmora"), std::nullopt);
    EXPECT_EQ(this->backend.startedCommand("timer"), this->ours(this->path("/opt/velmora/timer")));
}

TYPED_TEST_P(AutostartContract, AddReplacesAndRemoveReportsAMissingEntry) {
    auto& store = this->backend.store;
    this->backend.plant("velmora", this->path("/old/place/velmora"));
    EXPECT_TRUE(store.add(this->path("/opt/velmora/velmora")));
    EXPECT_EQ(this->backend.startedCommand("velmora"),
              this->ours(this->path("/opt/velmora/velmora")));
    EXPECT_TRUE(store.remove(this->path("/opt/velmora/velmora")));
    EXPECT_FALSE(store.remove(this->path("/opt/velmora/velmora")));
}

TYPED_TEST_P(AutostartContract, AStoreThatRefusesSaysSo) {
    this->backend.makeUnavailable();
    EXPECT_FALSE(SetAutostart(this->backend.store, this->path("/opt/velmora/velmora"), true));
    EXPECT_FALSE(this->backend.store.exists(this->path("/opt/velmora/velmora")));
    EXPECT_TRUE(SetAutostart(this->backend.store, this->path("/opt/velmora/velmora"), false));
}

REGISTER_TYPED_TEST_SUITE_P(AutostartContract, AddsAnEntryThatStartsExactlyTheProgramInTheTray,
                            StartingTwiceWritesOnce,
                            AnEntryThatStartsAnotherProgramFileIsWrittenAnew,
                            AnEntryTheUserSwitchedOffStaysOff,
                            CancellingWithoutAnEntryChangesNothing,
                            EntriesAreNamedByTheProgramFileName,
                            AddReplacesAndRemoveReportsAMissingEntry, AStoreThatRefusesSaysSo);

}  // namespace velmora::platform
