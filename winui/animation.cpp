/*
 * Plays the animated GIF resource in a child window. The Picture member starts GDI+, decodes every
 * frame once into premultiplied pixel buffers with the top-left colour keyed out, and builds DIB
 * sections scaled for the window's DPI when a paint needs them. setPlaying arms a window timer
 * with the current frame's delay; each WM_TIMER advances the frame, re-arms the timer with the
 * next frame's delay and invalidates only the picture's rectangle. WM_PAINT composes the parent's
 * background and the alpha-blended frame off screen, then copies the result to the window.
 */
#include "winui/animation.h"

#include <objidl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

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

// Built on the first call as a function-local static, so every box shares one class object.
const base::WindowClass& AnimationClass() {
    static const base::WindowClass windowClass(
        L"VelmoraAnimation",
        {.cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512))});  // IDC_ARROW
    return windowClass;
}
// The only timer id the box uses; a WM_TIMER with any other id goes on to DefWindowProcW.
constexpr UINT_PTR kFrameTimer = 1;
// A frame without a delay of its own: the picture's 70 ms.
constexpr UINT kDefaultDelayMs = 70;
// GDI+'s FrameDimensionTime, written out: MinGW's import library does not carry it.
constexpr GUID kFrameDimensionTime = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};

}  // namespace

// Owns the GDI+ session for its whole lifetime. width and height stay in the picture's own pixels;
// only scaleFor produces DPI-sized copies.
struct AnimationBox::Picture {
    ULONG_PTR gdiplusToken = 0;
    int width = 0;  // the picture's own size
    int height = 0;
    std::vector<UINT> delaysMs;
    // Every frame, decoded once: premultiplied BGRA rows at the picture's own
    // size, the key colour made clear.
    std::vector<std::vector<std::uint32_t>> frames;
    // The frames as they are drawn, scaled for scaledDpi.
    std::vector<HBITMAP> scaled;
    // Zero means no scaled set exists, so the next scaleFor rebuilds whatever the DPI.
    UINT scaledDpi = 0;

    // GDI+ must be running before load creates any Gdiplus object, and it stays up until the
    // destructor.
    Picture() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
    }
    ~Picture() {
        // The DIB sections are GDI objects and are deleted explicitly before GDI+ is shut down.
        releaseScaled();
        Gdiplus::GdiplusShutdown(gdiplusToken);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Also used when a DIB section cannot be made partway through a build, which leaves scaled
    // empty so that paint draws no frame.
    void releaseScaled() {
        for (HBITMAP bitmap : scaled) {
            DeleteObject(bitmap);
        }
        scaled.clear();
        scaledDpi = 0;
    }

    // Reads the RCDATA resource through a memory stream into a GDI+ bitmap. Any missing step
    // returns false, and the constructor then drops the whole Picture.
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
        std::unique_ptr<Gdiplus::Bitmap> gif(Gdiplus::Bitmap::FromStream(stream));
        stream->Release();
        if (!gif || gif->GetLastStatus() != Gdiplus::Ok) {
            return false;
        }
        width = static_cast<int>(gif->GetWidth());
        height = static_cast<int>(gif->GetHeight());
        // A GIF reporting zero frames is treated as one, so delaysMs and frames are never empty
        // and the modulo in nextFrame has a nonzero divisor.
        const UINT count = std::max(1U, gif->GetFrameCount(&kFrameDimensionTime));
        delaysMs.assign(count, kDefaultDelayMs);
        // PropertyTagFrameDelay: one delay a frame, in hundredths of a second.
        const UINT size = gif->GetPropertyItemSize(0x5100);
        if (size > 0) {
            std::vector<BYTE> buffer(size);
            auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
            if (gif->GetPropertyItem(0x5100, size, item) == Gdiplus::Ok) {
                const auto* delays = static_cast<const UINT*>(item->value);
                // Reads only the delays that the property holds and that have frames: a 12-frame
                // GIF with 10 delays keeps 70 ms for its last two frames.
                const UINT known = std::min<UINT>(count, item->length / sizeof(UINT));
                for (UINT i = 0; i < known; ++i) {
                    // A zero delay keeps the default; otherwise hundredths become milliseconds, so
                    // 5 becomes 50 ms.
                    if (delays[i] > 0) {
                        delaysMs[i] = delays[i] * 10;
                    }
                }
            }
        }
        // The key colour is taken once, from frame 0's top-left pixel, and applied to every frame.
        // Because low and high are equal, only that exact colour turns clear.
        gif->SelectActiveFrame(&kFrameDimensionTime, 0);
        Gdiplus::Color corner;
        gif->GetPixel(0, 0, &corner);
        Gdiplus::ImageAttributes key;
        key.SetColorKey(corner, corner);
        const Gdiplus::Rect whole(0, 0, width, height);
        for (UINT i = 0; i < count; ++i) {
            gif->SelectActiveFrame(&kFrameDimensionTime, i);
            // The vector is the backing store of the GDI+ bitmap built over it, with a stride of
            // width*4, so drawing into that bitmap fills the vector directly.
            std::vector<std::uint32_t>& pixels = frames.emplace_back(
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            Gdiplus::Bitmap frame(width, height, width * 4, PixelFormat32bppPARGB,
                                  reinterpret_cast<BYTE*>(pixels.data()));
            Gdiplus::Graphics graphics(&frame);
            // Starting from fully clear lets keyed pixels keep alpha 0 in the stored frame.
            graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
            graphics.DrawImage(gif.get(), whole, 0, 0, width, height, Gdiplus::UnitPixel, &key);
        }
        return true;
    }

    // The frames as DIB sections for `dpi`; made once for each DPI the box
    // meets, from the decoded frames.
    void scaleFor(UINT dpi) {
        // Rebuilds only when the DPI differs or an earlier build failed and left scaled empty.
        if (scaledDpi == dpi && !scaled.empty()) {
            return;
        }
        releaseScaled();
        // Scaled rounds through MulDiv: a 32 px picture at 144 dpi becomes 48 px.
        const int targetWidth = Scaled(width, dpi);
        const int targetHeight = Scaled(height, dpi);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = targetWidth;
        // A negative height gives a top-down DIB, so its rows run in the same order as the GDI+
        // bitmap written over them.
        info.bmiHeader.biHeight = -targetHeight;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        for (std::vector<std::uint32_t>& pixels : frames) {
            void* bits = nullptr;
            HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (bitmap == nullptr) {
                releaseScaled();
                return;
            }
            Gdiplus::Bitmap source(width, height, width * 4, PixelFormat32bppPARGB,
                                   reinterpret_cast<BYTE*>(pixels.data()));
            // GDI+ writes straight into the DIB's bits. At 32 bits per pixel a row needs no
            // padding, so targetWidth*4 is the DIB's stride.
            Gdiplus::Bitmap target(targetWidth, targetHeight, targetWidth * 4,
                                   PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
            Gdiplus::Graphics graphics(&target);
            graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
            // Bicubic sampling with half-pixel offsets smooths the scaled frame. The premultiplied
            // format is what AlphaBlend with AC_SRC_ALPHA expects.
            graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            graphics.DrawImage(&source, Gdiplus::Rect(0, 0, targetWidth, targetHeight), 0, 0, width,
                               height, Gdiplus::UnitPixel);
            scaled.push_back(bitmap);
        }
        scaledDpi = dpi;
    }
};

// The picture is loaded before the window is made. A failed load leaves m_picture null, and the
// box then paints only the background.
AnimationBox::AnimationBox(HWND parent, int controlId) : m_picture(std::make_unique<Picture>()) {
    if (!m_picture->load()) {
        m_picture.reset();
    }
    m_window = AnimationClass().create(
        *this, {.style = WS_CHILD | WS_VISIBLE, .parent = parent, .id = controlId});
}

AnimationBox::~AnimationBox() {
    if (m_window != nullptr) {
        // The timer stops first so that no further frame tick is queued for this box.
        KillTimer(m_window, kFrameTimer);
        base::LetGoOfWindow(m_window);
    }
}

int AnimationBox::frameCount() const {
    // Zero without a picture; otherwise at least one, because load always sets one or more delays.
    return m_picture ? static_cast<int>(m_picture->delaysMs.size()) : 0;
}

void AnimationBox::setPlaying(bool playing) {
    // An unchanged state returns early, so repeating a play call does not restart the current
    // frame's timer.
    if (playing == m_playing || m_window == nullptr) {
        return;
    }
    // The wish is recorded even without a picture, so playing() still reports it.
    m_playing = playing;
    if (!m_picture) {
        return;
    }
    if (playing) {
        // Playing resumes from the held frame, timed with that frame's own delay.
        SetTimer(m_window, kFrameTimer, m_picture->delaysMs[static_cast<size_t>(m_frame)], nullptr);
    } else {
        KillTimer(m_window, kFrameTimer);
    }
}

RECT AnimationBox::pictureRect() const {
    if (!m_picture) {
        return RECT{};
    }
    const UINT dpi = DpiOf(m_window);
    const int left = Scaled(kAnimationLeft, dpi);
    const int top = Scaled(kAnimationTop, dpi);
    // Placed at the layout's animation offset and scaled together with the picture: a 32x32
    // picture at 120 dpi becomes 40x40.
    return RECT{left, top, left + Scaled(m_picture->width, dpi),
                top + Scaled(m_picture->height, dpi)};
}

void AnimationBox::nextFrame() {
    if (!m_picture || !m_playing) {
        return;
    }
    // Wraps after the last frame: with 8 frames, frame 7 goes to 0. Setting the same timer id
    // again replaces its interval with the new frame's delay.
    m_frame = (m_frame + 1) % frameCount();
    SetTimer(m_window, kFrameTimer, m_picture->delaysMs[static_cast<size_t>(m_frame)], nullptr);
    // Only the picture changes; the rest of the box is the window's background.
    const RECT picture = pictureRect();
    InvalidateRect(m_window, &picture, FALSE);
}

void AnimationBox::paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    const RECT area = paint.rcPaint;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // An empty update rectangle ends the paint before any GDI objects are made.
    if (width <= 0 || height <= 0) {
        EndPaint(m_window, &paint);
        return;
    }
    // Composed off screen, in the box's coordinates, so that the picture does
    // not flicker: the background, then the frame over it.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = SelectObject(memory, canvas);
    // The canvas covers only the update rectangle. Moving the viewport origin lets drawing in box
    // coordinates land at the canvas's 0,0.
    SetViewportOrgEx(memory, -area.left, -area.top, nullptr);
    // The parent's background: what a skin or the system paints there.
    auto* brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(m_window), WM_CTLCOLORSTATIC,
                                                        reinterpret_cast<WPARAM>(memory),
                                                        reinterpret_cast<LPARAM>(m_window)));
    FillRect(memory, &area, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
    if (m_picture) {
        // Scaling happens at paint time, so a DPI change takes effect at the next paint.
        m_picture->scaleFor(DpiOf(m_window));
        const RECT picture = pictureRect();
        RECT overlap;
        // Skipped when scaling failed or when the picture lies outside the update rectangle.
        if (!m_picture->scaled.empty() && IntersectRect(&overlap, &picture, &area)) {
            HDC frame = CreateCompatibleDC(dc);
            HGDIOBJ previousFrame =
                SelectObject(frame, m_picture->scaled[static_cast<size_t>(m_frame)]);
            // Uses per-pixel alpha with a constant alpha of 255, which matches the premultiplied
            // frames.
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            const int pictureWidth = picture.right - picture.left;
            const int pictureHeight = picture.bottom - picture.top;
            AlphaBlend(memory, picture.left, picture.top, pictureWidth, pictureHeight, frame, 0, 0,
                       pictureWidth, pictureHeight, blend);
            SelectObject(frame, previousFrame);
            DeleteDC(frame);
        }
    }
    // The canvas's area rectangle maps to 0,0 of its bitmap through the viewport origin, so the
    // same coordinates copy it back in place.
    BitBlt(dc, area.left, area.top, width, height, memory, area.left, area.top, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(canvas);
    DeleteDC(memory);
    EndPaint(m_window, &paint);
}

LRESULT AnimationBox::windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // paint() covers every pixel
        case WM_TIMER:
            if (wParam == kFrameTimer) {
                nextFrame();
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace velmora::winui
