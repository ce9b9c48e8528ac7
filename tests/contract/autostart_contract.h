#pragma once

// The promises of platform::AutostartStore and SetAutostart, one suite for every store:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Linux, AutostartContract,
//                                  ::testing::Types<FakeAutostartBackend, XdgBackend>);
//
// A backend B brings the store and a way to see and plant entries as the system holds them:
//   B::store                                          the AutostartStore under test
//   static std::string B::path(std::string_view)      a program path of the suite, written as
//                                                      "/opt/velmora/velmora", in the system's
//                                                      own form ("C:\opt\velmora\velmora.exe")
//   static std::vector<std::string> B::awkwardPaths()  paths of programs named like
//                                                      path("/x/velmora") that an entry must
//                                                      quote or escape to start exactly them
//   void B::plant(name, programPath)                  an entry of the program named `name`
//                                                      ("velmora") that starts programPath,
//                                                      written as a user or another copy would
//   std::optional<std::string> B::startedProgram(name) the program that entry starts, read
//                                                      as the system would; nothing without one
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
    std::optional<std::string> startedProgram(const std::string& name) const {
        const auto found = store.entries().find(name);
        return found == store.entries().end() ? std::nullopt
                                              : std::optional<std::string>(found->second);
    }
    std::size_t entryCount() const { return store.entries().size(); }
    void makeUnavailable() { store.setFailing(true); }
};

template <typename Backend>
class AutostartContract : public ::testing::Test {
protected:
    static std::string path(std::string_view neutral) { return Backend::path(neutral); }

    Backend backend;
};

TYPED_TEST_SUITE_P(AutostartContract);

TYPED_TEST_P(AutostartContract, AddsAnEntryThatStartsExactlyTheProgram) {
    for (const std::string& path : TypeParam::awkwardPaths()) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(this->backend.store.exists(path));
        EXPECT_TRUE(SetAutostart(this->backend.store, path, true));
        EXPECT_TRUE(this->backend.store.exists(path));
        EXPECT_EQ(this->backend.startedProgram("velmora"), path);
        EXPECT_EQ(this->backend.entryCount(), 1u);
        EXPECT_TRUE(SetAutostart(this->backend.store, path, false));
        EXPECT_FALSE(this->backend.store.exists(path));
        EXPECT_EQ(this->backend.entryCount(), 0u);
    }
}

TYPED_TEST_P(AutostartContract, StartingTwiceWritesOnce) {
    auto& store = this->backend.store;
    ASSERT_TRUE(SetAutostart(store, this->path("/opt/velmora/velmora"), true));
    // Mark the entry: a second write would wipe the mark.
    this->backend.plant("velmora", this->path("/marked/velmora"));
    EXPECT_TRUE(SetAutostart(store, this->path("/opt/velmora/velmora"), true));
    EXPECT_EQ(this->backend.startedProgram("velmora"), this->path("/marked/velmora"));
    EXPECT_EQ(this->backend.entryCount(), 1u);
}

TYPED_TEST_P(AutostartContract, AnEntryWithAnotherPathIsKeptAndCancellingRemovesIt) {
    auto& store = this->backend.store;
    this->backend.plant("velmora", this->path("/old/place/velmora"));
    EXPECT_TRUE(SetAutostart(store, this->path("/opt/velmora/velmora"), true));
    EXPECT_EQ(this->backend.startedProgram("velmora"), this->path("/old/place/velmora"));
    EXPECT_TRUE(SetAutostart(store, this->path("/opt/velmora/velmora"), false));
    EXPECT_FALSE(store.exists(this->path("/opt/velmora/velmora")));
    EXPECT_EQ(this->backend.entryCount(), 0u);
}

TYPED_TEST_P(AutostartContract, CancellingWithoutAnEntryChangesNothing) {
    auto& store = this->backend.store;
    this->backend.plant("other-program", this->path("/usr/bin/other-program"));
    EXPECT_TRUE(SetAutostart(store, this->path("/opt/velmora/velmora"), false));
    EXPECT_EQ(this->backend.startedProgram("other-program"), this->path("/usr/bin/other-program"));
    EXPECT_EQ(this->backend.entryCount(), 1u);
}

TYPED_TEST_P(AutostartContract, EntriesAreNamedByTheProgramFileName) {
    auto& store = this->backend.store;
    ASSERT_TRUE(SetAutostart(store, this->path("/opt/velmora/velmora"), true));
    // The program renamed: a new entry under the new name, the old one stays.
    ASSERT_TRUE(SetAutostart(store, this->path("/opt/velmora/timer"), true));
    EXPECT_EQ(this->backend.startedProgram("velmora"), this->path("/opt/velmora/velmora"));
    EXPECT_EQ(this->backend.startedProgram("timer"), this->path("/opt/velmora/timer"));
    // A copy elsewhere with the old name cancels the old entry.
    EXPECT_TRUE(SetAutostart(store, this->path("/usr/local/bin/velmora"), false));
    EXPECT_EQ(this->backend.startedProgram("velmora"), std::nullopt);
    EXPECT_EQ(this->backend.startedProgram("timer"), this->path("/opt/velmora/timer"));
}

TYPED_TEST_P(AutostartContract, AddReplacesAndRemoveReportsAMissingEntry) {
    auto& store = this->backend.store;
    this->backend.plant("velmora", this->path("/old/place/velmora"));
    EXPECT_TRUE(store.add(this->path("/opt/velmora/velmora")));
    EXPECT_EQ(this->backend.startedProgram("velmora"), this->path("/opt/velmora/velmora"));
    EXPECT_TRUE(store.remove(this->path("/opt/velmora/velmora")));
    EXPECT_FALSE(store.remove(this->path("/opt/velmora/velmora")));
}

TYPED_TEST_P(AutostartContract, AStoreThatRefusesSaysSo) {
    this->backend.makeUnavailable();
    EXPECT_FALSE(SetAutostart(this->backend.store, this->path("/opt/velmora/velmora"), true));
    EXPECT_FALSE(this->backend.store.exists(this->path("/opt/velmora/velmora")));
    EXPECT_TRUE(SetAutostart(this->backend.store, this->path("/opt/velmora/velmora"), false));
}

REGISTER_TYPED_TEST_SUITE_P(AutostartContract, AddsAnEntryThatStartsExactlyTheProgram,
                            StartingTwiceWritesOnce,
                            AnEntryWithAnotherPathIsKeptAndCancellingRemovesIt,
                            CancellingWithoutAnEntryChangesNothing,
                            EntriesAreNamedByTheProgramFileName,
                            AddReplacesAndRemoveReportsAMissingEntry, AStoreThatRefusesSaysSo);

}  // namespace velmora::platform
