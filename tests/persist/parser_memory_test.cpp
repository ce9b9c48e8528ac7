// How much memory reading and saving a large settings file takes, counted by this program's
// own operator new: for what the reader accepts (up to 16 MiB), a small multiple of the
// file's size, whatever its lines hold. Counted, not timed: the numbers are the same on
// every machine. tests/persist/measure_settings_memory.py measures resident
// memory and time with the settings tool.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "persist/gbk.h"
#include "persist/profile_file.h"
#include "persist/settings.h"
#include "tests/support/test_support.h"

namespace {

// Every allocation carries its size in front of it, so that delete knows what it frees.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    const std::size_t live = g_live += size;
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void release(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kHeader;
    g_live -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The nothrow forms too (std::stable_sort's buffer comes from them): every block the
// deletes below free must carry the header.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept {
    release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    release(pointer);
}
void operator delete[](void* pointer) noexcept {
    release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    release(pointer);
}

namespace velmora::persist {
namespace {

// The settings' own sections at the end, so that the reader has to go through the rest.
std::string Fill(std::size_t size, const std::function<std::string(std::size_t)>& line) {
    const std::string settings = Utf8ToGbk("[配置1]\r\n配置=8\r\n");
    std::string file;
    file.reserve(size);
    for (std::size_t i = 0; file.size() + settings.size() < size;) {
        std::string next = line(i++);
        if (file.size() + next.size() + settings.size() > size) {
            next = std::string(size - file.size() - settings.size(), '\n');
        }
        file += next;
    }
    return file + settings;
}

// Peak heap growth while the settings are loaded, and while the save button's write goes
// through: measured from just before each, with the file's bytes on disk only.
TEST(ParserMemory, StaysWithinASmallMultipleOfTheFileSize) {
    constexpr std::size_t kSize = 15u << 20;
    const struct {
        const char* name;
        std::function<std::string(std::size_t)> line;
        double limit;  // peak heap growth / file size
    } kCases[] = {
        {"blank lines", [](std::size_t) { return std::string("\n"); }, 3.0},
        {"empty entries", [](std::size_t) { return std::string("k=\n"); }, 3.0},
        {"entries with values", [](std::size_t i) { return "k" + std::to_string(i) + "=v\r\n"; },
         3.0},
        // The worst a reader has to keep per line: a section for every few bytes.
        {"one-letter sections", [](std::size_t) { return std::string("[a]\n"); }, 8.0},
        {"distinct sections", [](std::size_t i) { return "[" + std::to_string(i) + "]\n"; }, 8.0},
        {"one long line", [](std::size_t) { return std::string(1 << 20, 'x') + "\n"; }, 3.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const ProfileFile file(dir / "delp.ini");
        testing::WriteBytes(file.path(), Fill(kSize, c.line));

        g_peak = g_live.load();
        std::size_t before = g_live;
        const auto slots = LoadSettings(file);
        const double loading = static_cast<double>(g_peak - before) / kSize;
        ASSERT_TRUE(slots.has_value());
        EXPECT_EQ(SlotText(*slots, 1), "8");

        g_peak = g_live.load();
        before = g_live;
        EXPECT_TRUE(SaveSettings(file, SettingsFormFromSlots(*slots)));
        const double saving = static_cast<double>(g_peak - before) / kSize;
        EXPECT_LE(loading, c.limit);
        EXPECT_LE(saving, c.limit);
        std::printf("%-22s load %.2f x, save %.2f x the file's size\n", c.name, loading, saving);
    }
}

}  // namespace
}  // namespace velmora::persist
