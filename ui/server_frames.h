#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QRect>

class QWidget;
struct xcb_connection_t;

namespace velmora::ui {

// The frames of a small animated picture kept on the X server, each a pixmap
// uploaded once, and shown as the background of a child window of their own
// over the part of the widget that stands for them which shows. Showing a frame is two small
// requests (a new background, the changed part cleared to it): nothing is drawn or sent pixel by
// pixel, and an exposed window is repainted by the server alone.
//
// Only where that is exact: the xcb platform, one device pixel a pixel, and a
// top-level window whose depth takes 32-bit pixels in the machine's byte
// order (a QImage::Format_RGB32 image as it is). Elsewhere create() gives
// nothing and the widget draws its frames itself.
class ServerFrames {
public:
    // For `part` of `placeholder` (in its coordinates), whose top-level window
    // is shown. Nothing when the display is not one these frames can be exact
    // on.
    static std::unique_ptr<ServerFrames> create(QWidget& placeholder, const QRect& part);
    ~ServerFrames();
    ServerFrames(const ServerFrames&) = delete;
    ServerFrames& operator=(const ServerFrames&) = delete;

    // Whether frame `index` is on the server.
    bool has(int index) const;
    // Puts frame `index` on the server: opaque, the part's size.
    void upload(int index, const QImage& frame);
    // Shows frame `index` (on the server), repainting `changed` (in the
    // part's coordinates; nothing when empty: then it shows at the next
    // expose). A first show maps the window whole.
    void show(int index, const QRect& changed);
    // Where the part now lies, in its top-level's coordinates.
    void place(const QRect& geometry);
    // Every frame goes (a new background under them); the one on show stays
    // on the screen until the next show().
    void drop();
    // The placeholder was hidden: so is the window, until the next show().
    void hide();

private:
    ServerFrames(xcb_connection_t* connection, std::uint32_t window, std::uint32_t context,
                 QRect geometry, std::uint8_t depth);

    xcb_connection_t* m_connection;  // Qt's, for the life of the application
    std::uint32_t m_window;
    std::uint32_t m_context;  // the graphics context the uploads go through
    QRect m_geometry;
    std::uint8_t m_depth;
    bool m_mapped = false;
    std::vector<std::uint32_t> m_pixmaps;  // by frame; 0 where not uploaded
};

}  // namespace velmora::ui
