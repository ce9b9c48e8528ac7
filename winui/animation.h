#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "base/window_class_windows.h"

namespace velmora::winui {

// The hourglass of the main window's top right corner: a child window that
// plays the animated GIF of the program's resources (VELMORA_ANIMATION_RESOURCE)
// in an endless loop, each frame for its own delay, the colour of the picture's
// top left pixel transparent. Without the resource the box stays empty.
//
// The frames are decoded once, when the box is made (GDI+), and kept keyed and
// scaled for the monitor's DPI (scaled again only when that changes); a frame
// repaints the picture's own rectangle, never the rest of the box.
class AnimationBox final : private base::WindowObject {
public:
    AnimationBox(HWND parent, int controlId);
    ~AnimationBox() override;
    AnimationBox(const AnimationBox&) = delete;
    AnimationBox& operator=(const AnimationBox&) = delete;

    HWND handle() const { return m_window; }
    // Plays or holds the picture; a held one keeps its frame.
    void setPlaying(bool playing);
    bool playing() const { return m_playing; }
    int frameCount() const;
    // The frame on show, from 0.
    int frame() const { return m_frame; }
    // Where the picture lies in the box, at the box's DPI.
    RECT pictureRect() const;

private:
    struct Picture;
    LRESULT windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint();
    void nextFrame();

    HWND m_window = nullptr;
    std::unique_ptr<Picture> m_picture;
    int m_frame = 0;
    bool m_playing = false;
};

}  // namespace velmora::winui
