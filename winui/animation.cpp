#include "winui/animation.h"

#include <objidl.h>
#include <shlwapi.h>

#include <algorithm>

// GDI+'s headers use min and max unqualified; windows.h's macros are off (NOMINMAX).
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "winui/dpi.h"
#include "winui/main_window_layout.h"
#include "winui/resource_ids.h"

namespace velmora::winui {

namespace {

constexpr wchar_t kClassName[] = L"VelmoraAnimation";
constexpr UINT_PTR kFrameTimer = 1;
// A frame without a delay of its own: the picture's 70 ms.
constexpr UINT kDefaultDelayMs = 70;
// GDI+'s FrameDimensionTime, written out: MinGW's import library does not carry it.
constexpr GUID kFrameDimensionTime = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};

}  // namespace

struct AnimationBox::Picture {
    ULONG_PTR gdiplusToken = 0;
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    std::vector<UINT> delaysMs;
    Gdiplus::ImageAttributes transparentKey;

    Picture() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
    }
    ~Picture() {
        bitmap.reset();
        Gdiplus::GdiplusShutdown(gdiplusToken);
    }

    bool load() {
        HMODULE module = GetModuleHandleW(nullptr);
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VELMORA_ANIMATION_RESOURCE),
                                    MAKEINTRESOURCEW(10));  // RT_RCDATA
        HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
        const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (bytes == nullptr) {
            return false;
        }
        IStream* stream =
            SHCreateMemStream(static_cast<const BYTE*>(bytes), SizeofResource(module, found));
        if (stream == nullptr) {
            return false;
        }
        bitmap.reset(Gdiplus::Bitmap::FromStream(stream));
        stream->Release();
        if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) {
            bitmap.reset();
            return false;
        }
        const UINT frames = std::max(1U, bitmap->GetFrameCount(&kFrameDimensionTime));
        delaysMs.assign(frames, kDefaultDelayMs);
        // PropertyTagFrameDelay: one delay a frame, in hundredths of a second.
        const UINT size = bitmap->GetPropertyItemSize(0x5100);
        if (size > 0) {
            std::vector<BYTE> buffer(size);
            auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
            if (bitmap->GetPropertyItem(0x5100, size, item) == Gdiplus::Ok) {
                const auto* delays = static_cast<const UINT*>(item->value);
                const UINT count = std::min<UINT>(frames, item->length / sizeof(UINT));
                for (UINT i = 0; i < count; ++i) {
                    if (delays[i] > 0) {
                        delaysMs[i] = delays[i] * 10;
                    }
                }
            }
        }
        Gdiplus::Color corner;
        bitmap->GetPixel(0, 0, &corner);
        transparentKey.SetColorKey(corner, corner);
        return true;
    }
};

AnimationBox::AnimationBox(HWND parent, int controlId) : m_picture(std::make_unique<Picture>()) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &AnimationBox::windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    if (!m_picture->load()) {
        m_picture.reset();
    }
    m_window = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), instance,
                               nullptr);
    if (m_window != nullptr) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
}

AnimationBox::~AnimationBox() {
    if (m_window != nullptr) {
        KillTimer(m_window, kFrameTimer);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    }
}

int AnimationBox::frameCount() const {
    return m_picture ? static_cast<int>(m_picture->delaysMs.size()) : 0;
}

void AnimationBox::setPlaying(bool playing) {
    if (playing == m_playing || m_window == nullptr) {
        return;
    }
    m_playing = playing;
    if (!m_picture) {
        return;
    }
    if (playing) {
        SetTimer(m_window, kFrameTimer, m_picture->delaysMs[static_cast<size_t>(m_frame)], nullptr);
    } else {
        KillTimer(m_window, kFrameTimer);
    }
}

void AnimationBox::nextFrame() {
    if (!m_picture || !m_playing) {
        return;
    }
    m_frame = (m_frame + 1) % frameCount();
    SetTimer(m_window, kFrameTimer, m_picture->delaysMs[static_cast<size_t>(m_frame)], nullptr);
    InvalidateRect(m_window, nullptr, FALSE);
}

void AnimationBox::paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    RECT client;
    GetClientRect(m_window, &client);
    // Drawn off screen first, so the picture does not flicker on each frame.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(memory, canvas);
    HWND parent = GetParent(m_window);
    // The parent's background: what a skin or the system paints there.
    auto* brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                        reinterpret_cast<WPARAM>(memory),
                                                        reinterpret_cast<LPARAM>(m_window)));
    FillRect(memory, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
    if (m_picture) {
        const UINT dpi = DpiOf(m_window);
        m_picture->bitmap->SelectActiveFrame(&kFrameDimensionTime, static_cast<UINT>(m_frame));
        const int width = static_cast<int>(m_picture->bitmap->GetWidth());
        const int height = static_cast<int>(m_picture->bitmap->GetHeight());
        Gdiplus::Graphics graphics(memory);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        const Gdiplus::Rect target(Scaled(kAnimationLeft, dpi), Scaled(kAnimationTop, dpi),
                                   Scaled(width, dpi), Scaled(height, dpi));
        graphics.DrawImage(m_picture->bitmap.get(), target, 0, 0, width, height, Gdiplus::UnitPixel,
                           &m_picture->transparentKey);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(canvas);
    DeleteDC(memory);
    EndPaint(m_window, &paint);
}

LRESULT CALLBACK AnimationBox::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    auto* box = reinterpret_cast<AnimationBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (box != nullptr) {
        switch (message) {
            case WM_PAINT:
                box->paint();
                return 0;
            case WM_ERASEBKGND:
                return 1;  // paint() covers every pixel
            case WM_TIMER:
                if (wParam == kFrameTimer) {
                    box->nextFrame();
                    return 0;
                }
                break;
            default:
                break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace velmora::winui
