// The window classes of the Win32 windows (base::WindowClass): one class for
// many windows, each finding its own object from its handle, from creation on.

#include "base/window_class_windows.h"

#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

namespace velmora::base {
namespace {

constexpr UINT kAsk = WM_APP + 1;

// Records the messages it is given and answers kAsk with its own number.
class Recorder final : public WindowObject {
public:
    explicit Recorder(LRESULT number) : number(number) {}

    LRESULT windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCCREATE || message == WM_CREATE) {
            seenDuringCreation.push_back(message);
            handleAtCreation = window;
            foundAtCreation = WindowObjectOf(window);
        }
        if (message == kAsk) {
            ++asked;
            return number;
        }
        if (message == WM_NCDESTROY) {
            destroyed = true;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    LRESULT number;
    std::vector<UINT> seenDuringCreation;
    HWND handleAtCreation = nullptr;
    WindowObject* foundAtCreation = nullptr;
    int asked = 0;
    bool destroyed = false;
};

const WindowClass& TestClass() {
    static const WindowClass windowClass(L"VelmoraWindowClassTest");
    return windowClass;
}

TEST(WindowClass, TwoWindowsShareTheClassRegisteredOnceAndEachFindsItsOwnObject) {
    Recorder first(11);
    Recorder second(22);
    const HWND one = TestClass().create(first, {.parent = HWND_MESSAGE});
    const HWND two = TestClass().create(second, {.style = WS_POPUP, .width = 10, .height = 10});
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);

    // One registration: the second window took the class the first one made,
    // and making it again would fail.
    ASSERT_NE(TestClass().atom(), 0);
    EXPECT_EQ(GetClassLongPtrW(one, GCW_ATOM), TestClass().atom());
    EXPECT_EQ(GetClassLongPtrW(two, GCW_ATOM), TestClass().atom());
    const WindowClass again(TestClass().name());
    EXPECT_EQ(again.atom(), 0);

    // Each object has its window's messages from the very first, with the
    // handle CreateWindowExW returns afterwards.
    for (const Recorder* recorder : {&first, &second}) {
        EXPECT_EQ(recorder->seenDuringCreation, (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
        EXPECT_EQ(recorder->foundAtCreation, recorder);
    }
    EXPECT_EQ(first.handleAtCreation, one);
    EXPECT_EQ(second.handleAtCreation, two);

    EXPECT_EQ(WindowObjectOf(one), &first);
    EXPECT_EQ(WindowObjectOf(two), &second);
    EXPECT_EQ(SendMessageW(one, kAsk, 0, 0), 11);
    EXPECT_EQ(SendMessageW(two, kAsk, 0, 0), 22);
    EXPECT_EQ(first.asked, 1);
    EXPECT_EQ(second.asked, 1);

    DestroyWindow(one);
    DestroyWindow(two);
    EXPECT_TRUE(first.destroyed);
    EXPECT_TRUE(second.destroyed);
}

TEST(WindowClass, AWindowLetGoOfAnswersAsTheSystemDoesAndReachesNoObject) {
    Recorder recorder(33);
    const HWND window = TestClass().create(recorder, {.parent = HWND_MESSAGE});
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(SendMessageW(window, kAsk, 0, 0), 33);

    LetGoOfWindow(window);
    EXPECT_EQ(WindowObjectOf(window), nullptr);
    EXPECT_EQ(SendMessageW(window, kAsk, 0, 0), 0);  // DefWindowProcW's answer
    EXPECT_EQ(recorder.asked, 1);
    DestroyWindow(window);
    EXPECT_FALSE(recorder.destroyed);
}

TEST(WindowClass, AWindowOfAnotherClassHasNoObject) {
    const HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(button, nullptr);
    // Whatever it keeps in its user data is not ours to read.
    SetWindowLongPtrW(button, GWLP_USERDATA, 1);
    EXPECT_EQ(WindowObjectOf(button), nullptr);
    EXPECT_EQ(WindowObjectOf(nullptr), nullptr);
    DestroyWindow(button);
}

}  // namespace
}  // namespace velmora::base
