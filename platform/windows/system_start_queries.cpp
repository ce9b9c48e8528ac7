// The real queries behind UserStart: the tick count, the time spent asleep, and the event
// log's newest start of Windows.
#include <windows.h>

#include <winevt.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/windows/user_start.h"

namespace velmora::platform {

namespace {

// Closes an event log handle at the end of the scope.
class EventHandle {
public:
    explicit EventHandle(EVT_HANDLE handle) : m_handle(handle) {}
    ~EventHandle() {
        if (m_handle != nullptr) {
            ::EvtClose(m_handle);
        }
    }
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;

    EVT_HANDLE get() const { return m_handle; }

private:
    EVT_HANDLE m_handle;
};

std::uint64_t TickMs() {
    return ::GetTickCount64();
}

std::uint64_t AsleepMs() {
    ULONGLONG awake = 0;  // 100 ns units, sleep and hibernation left out
    if (!::QueryUnbiasedInterruptTime(&awake)) {
        return 0;
    }
    const std::uint64_t tick = ::GetTickCount64();
    const std::uint64_t awakeMs = awake / 10'000;
    return tick > awakeMs ? tick - awakeMs : 0;
}

std::optional<std::uint64_t> NonNegative(std::int64_t value) {
    return value >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(value))
                      : std::nullopt;
}

// A number of the event's data, of whichever integer type the provider gave it.
std::optional<std::uint64_t> UnsignedValue(const EVT_VARIANT& value) {
    switch (value.Type) {
        case EvtVarTypeByte:
            return value.ByteVal;
        case EvtVarTypeUInt16:
            return value.UInt16Val;
        case EvtVarTypeUInt32:
        case EvtVarTypeHexInt32:
            return value.UInt32Val;
        case EvtVarTypeUInt64:
        case EvtVarTypeHexInt64:
            return value.UInt64Val;
        case EvtVarTypeSByte:
            return NonNegative(value.SByteVal);
        case EvtVarTypeInt16:
            return NonNegative(value.Int16Val);
        case EvtVarTypeInt32:
            return NonNegative(value.Int32Val);
        case EvtVarTypeInt64:
            return NonNegative(value.Int64Val);
        default:
            return std::nullopt;
    }
}

// The System log's Kernel-Boot event 27 carries the boot type: 0 a cold boot, 1 a Fast
// Startup resume ("hybrid boot"), 2 a resume from a hibernation the user chose. Read
// newest first; the first cold boot or Fast Startup resume is the last start.
std::optional<LoggedStart> LastLoggedStart() {
    const EventHandle query(
        ::EvtQuery(nullptr, L"System",
                   L"*[System[Provider[@Name='Microsoft-Windows-Kernel-Boot'] and (EventID=27)]]",
                   EvtQueryChannelPath | EvtQueryReverseDirection));
    if (query.get() == nullptr) {
        return std::nullopt;
    }
    const wchar_t* paths[] = {L"Event/System/TimeCreated/@SystemTime",
                              L"Event/EventData/Data[@Name='BootType']"};
    const EventHandle context(::EvtCreateRenderContext(2, paths, EvtRenderContextValues));
    if (context.get() == nullptr) {
        return std::nullopt;
    }
    // A few boots back at most: hibernations the user chose are rare between two starts.
    for (int looked = 0; looked < 32;) {
        EVT_HANDLE events[8];
        DWORD returned = 0;
        if (!::EvtNext(query.get(), 8, events, 1000, 0, &returned) || returned == 0) {
            return std::nullopt;
        }
        std::optional<LoggedStart> found;
        for (DWORD i = 0; i < returned; ++i, ++looked) {
            const EventHandle event(events[i]);
            if (found) {
                continue;  // closes the rest of the batch
            }
            DWORD used = 0;
            DWORD count = 0;
            ::EvtRender(context.get(), event.get(), EvtRenderEventValues, 0, nullptr, &used,
                        &count);
            std::vector<EVT_VARIANT> values(used / sizeof(EVT_VARIANT) + 1);
            if (!::EvtRender(context.get(), event.get(), EvtRenderEventValues,
                             static_cast<DWORD>(values.size() * sizeof(EVT_VARIANT)), values.data(),
                             &used, &count) ||
                count < 2 || values[0].Type != EvtVarTypeFileTime) {
                continue;
            }
            const std::optional<std::uint64_t> bootType = UnsignedValue(values[1]);
            if (!bootType || *bootType > 1) {
                continue;
            }
            FILETIME now{};
            ::GetSystemTimeAsFileTime(&now);
            const auto nowTicks = static_cast<std::int64_t>((ULONGLONG{now.dwHighDateTime} << 32) |
                                                            now.dwLowDateTime);
            const auto loggedTicks = static_cast<std::int64_t>(values[0].FileTimeVal);
            found = LoggedStart{.fastStartup = *bootType == 1,
                                .agoMs = (nowTicks - loggedTicks) / 10'000};
        }
        if (found) {
            return found;
        }
    }
    return std::nullopt;
}

}  // namespace

StartQueries SystemStartQueries() {
    return {.tickMs = TickMs, .asleepMs = AsleepMs, .lastLoggedStart = LastLoggedStart};
}

}  // namespace velmora::platform
