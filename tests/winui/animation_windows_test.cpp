// The hourglass (winui::AnimationBox) on a real window under Wine's null
// display, with the program's animated GIF among the test's resources.

#include "winui/animation.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace velmora::winui {
namespace {

// A plain top-level window to hold the box, gone with the test.
class Parent {
public:
    Parent() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = L"VelmoraAnimationTestParent";
        RegisterClassExW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0,
                                   300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~Parent() { DestroyWindow(m_window); }
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;
    HWND handle() const { return m_window; }

private:
    HWND m_window;
};

// What WM_TIMER of the box's frame timer does, without waiting for it.
constexpr UINT_PTR kFrameTimer = 1;

TEST(AnimationBox, EachFrameRepaintsThePictureOnlyAndTheLoopComesRound) {
    Parent parent;
    ASSERT_NE(parent.handle(), nullptr);
    AnimationBox box(parent.handle(), 1);
    ASSERT_NE(box.handle(), nullptr);
    MoveWindow(box.handle(), 0, 0, 112, 88, FALSE);
    ShowWindow(parent.handle(), SW_SHOWNOACTIVATE);
    // The hourglass: 58 frames of 100 x 90, 5 px in from the box's corner.
    ASSERT_EQ(box.frameCount(), 58);
    const RECT picture = box.pictureRect();
    EXPECT_EQ(picture.left, 5);
    EXPECT_EQ(picture.top, 5);
    EXPECT_EQ(picture.right - picture.left, 100);
    EXPECT_EQ(picture.bottom - picture.top, 90);

    // The box (112 x 88) cuts off the picture's last rows.
    RECT client{};
    GetClientRect(box.handle(), &client);
    RECT shown{};
    IntersectRect(&shown, &picture, &client);

    box.setPlaying(true);
    for (int step = 1; step <= box.frameCount(); ++step) {
        SCOPED_TRACE(step);
        ValidateRect(box.handle(), nullptr);
        SendMessageW(box.handle(), WM_TIMER, kFrameTimer, 0);
        EXPECT_EQ(box.frame(), step % box.frameCount());
        RECT invalid{};
        ASSERT_TRUE(GetUpdateRect(box.handle(), &invalid, FALSE));
        EXPECT_TRUE(EqualRect(&invalid, &shown))
            << "repainted " << invalid.left << "," << invalid.top << " - " << invalid.right << ","
            << invalid.bottom;
        UpdateWindow(box.handle());  // paints it: nothing is left to repaint
        EXPECT_FALSE(GetUpdateRect(box.handle(), nullptr, FALSE));
    }

    // Held, a tick changes nothing.
    box.setPlaying(false);
    const int held = box.frame();
    SendMessageW(box.handle(), WM_TIMER, kFrameTimer, 0);
    EXPECT_EQ(box.frame(), held);
    EXPECT_FALSE(GetUpdateRect(box.handle(), nullptr, FALSE));
}

}  // namespace
}  // namespace velmora::winui
