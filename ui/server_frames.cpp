#include "ui/server_frames.h"

#include <cstdlib>

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>

namespace velmora::ui {

namespace {

// Requests whose errors nobody waits for: the window may already have gone
// with its parent, which is no fault worth a line on standard error.
void Quietly(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_discard_reply(connection, cookie.sequence);
}

// Whether pixels of `depth` are 32 bits in the byte order of a QImage's
// Format_RGB32 on this machine (blue first on a little-endian one).
bool TakesRgb32(const xcb_setup_t& setup, std::uint8_t depth) {
    if (depth != 24 && depth != 32) {
        return false;
    }
    const auto machineOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                  ? XCB_IMAGE_ORDER_LSB_FIRST
                                  : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup.image_byte_order != machineOrder) {
        return false;
    }
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem != 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth) {
            return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<ServerFrames> ServerFrames::create(QWidget& placeholder, const QRect& part) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    QWidget* top = placeholder.window();
    if (x11 == nullptr || x11->connection() == nullptr || top == nullptr || !top->isVisible() ||
        placeholder.devicePixelRatioF() != 1.0 || part.isEmpty()) {
        return nullptr;
    }
    xcb_connection_t* connection = x11->connection();
    if (xcb_connection_has_error(connection) != 0) {
        return nullptr;
    }
    const auto parent = static_cast<xcb_window_t>(top->winId());
    // One round trip, once: the depth of the window the frames go into.
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parent), nullptr);
    if (reply == nullptr) {
        return nullptr;
    }
    const std::uint8_t depth = reply->depth;
    std::free(reply);
    const QRect geometry(placeholder.mapTo(top, part.topLeft()), part.size());
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(geometry.width()) *
                                     static_cast<std::uint64_t>(geometry.height()) * 4U;
    const std::uint64_t largestRequest =
        static_cast<std::uint64_t>(xcb_get_maximum_request_length(connection)) * 4U;
    if (!TakesRgb32(*xcb_get_setup(connection), depth) || frameBytes + 64U > largestRequest) {
        return nullptr;
    }

    // The parent's depth and visual; no background until the first frame,
    // and no events: the mouse goes through to the window under it.
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t background = XCB_BACK_PIXMAP_NONE;
    xcb_create_window(
        connection, XCB_COPY_FROM_PARENT, window, parent, static_cast<std::int16_t>(geometry.x()),
        static_cast<std::int16_t>(geometry.y()), static_cast<std::uint16_t>(geometry.width()),
        static_cast<std::uint16_t>(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP, &background);
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, window, 0, nullptr);
    return std::unique_ptr<ServerFrames>(
        new ServerFrames(connection, window, context, geometry, depth));
}

ServerFrames::ServerFrames(xcb_connection_t* connection, std::uint32_t window,
                           std::uint32_t context, QRect geometry, std::uint8_t depth)
    : m_connection(connection),
      m_window(window),
      m_context(context),
      m_geometry(geometry),
      m_depth(depth) {
}

ServerFrames::~ServerFrames() {
    drop();
    Quietly(m_connection, xcb_free_gc_checked(m_connection, m_context));
    Quietly(m_connection, xcb_destroy_window_checked(m_connection, m_window));
    xcb_flush(m_connection);
}

bool ServerFrames::has(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_pixmaps.size() &&
           m_pixmaps[static_cast<std::size_t>(index)] != 0;
}

void ServerFrames::upload(int index, const QImage& frame) {
    if (index < 0 || frame.size() != m_geometry.size()) {
        return;
    }
    // Opaque 32-bit pixels, each line exactly a row of them: what the server
    // takes as it is.
    const QImage pixels = frame.convertToFormat(QImage::Format_RGB32);
    const auto slot = static_cast<std::size_t>(index);
    if (slot >= m_pixmaps.size()) {
        m_pixmaps.resize(slot + 1, 0);
    }
    if (m_pixmaps[slot] == 0) {
        m_pixmaps[slot] = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, m_depth, m_pixmaps[slot], m_window,
                          static_cast<std::uint16_t>(pixels.width()),
                          static_cast<std::uint16_t>(pixels.height()));
    }
    xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmaps[slot], m_context,
                  static_cast<std::uint16_t>(pixels.width()),
                  static_cast<std::uint16_t>(pixels.height()), 0, 0, 0, m_depth,
                  static_cast<std::uint32_t>(pixels.sizeInBytes()), pixels.constBits());
}

void ServerFrames::show(int index, const QRect& changed) {
    if (!has(index)) {
        return;
    }
    const std::uint32_t background = m_pixmaps[static_cast<std::size_t>(index)];
    xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXMAP, &background);
    if (!m_mapped) {
        // Mapped, the window is painted with its background whole.
        xcb_map_window(m_connection, m_window);
        m_mapped = true;
    } else if (const QRect part = changed & QRect(QPoint(0, 0), m_geometry.size());
               !part.isEmpty()) {
        xcb_clear_area(m_connection, 0, m_window, static_cast<std::int16_t>(part.x()),
                       static_cast<std::int16_t>(part.y()),
                       static_cast<std::uint16_t>(part.width()),
                       static_cast<std::uint16_t>(part.height()));
    }
    xcb_flush(m_connection);
}

void ServerFrames::place(const QRect& geometry) {
    if (geometry == m_geometry) {
        return;
    }
    if (geometry.size() != m_geometry.size()) {
        drop();  // the frames were made for the old size
    }
    m_geometry = geometry;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(geometry.x()),
                                    static_cast<std::uint32_t>(geometry.y()),
                                    static_cast<std::uint32_t>(geometry.width()),
                                    static_cast<std::uint32_t>(geometry.height())};
    xcb_configure_window(m_connection, m_window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(m_connection);
}

void ServerFrames::drop() {
    // A pixmap that is a window's background may go at once: the server keeps
    // it for the window until its background changes.
    for (const std::uint32_t pixmap : m_pixmaps) {
        if (pixmap != 0) {
            Quietly(m_connection, xcb_free_pixmap_checked(m_connection, pixmap));
        }
    }
    m_pixmaps.clear();
}

void ServerFrames::hide() {
    if (m_mapped) {
        xcb_unmap_window(m_connection, m_window);
        xcb_flush(m_connection);
        m_mapped = false;
    }
}

}  // namespace velmora::ui
