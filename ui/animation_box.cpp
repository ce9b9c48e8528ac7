#include "ui/animation_box.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QTimerEvent>

#include "ui/server_frames.h"

namespace velmora::ui {

namespace {

// A frame that names no delay: what browsers make of it.
constexpr int kUnnamedDelayMs = 100;

// How long the source frame just read stays.
int NextDelay(const QImageReader& reader) {
    const int delay = reader.nextImageDelay();
    return delay > 0 ? delay : kUnnamedDelayMs;
}

// The picture in 8 bits a pixel when that loses nothing (a GIF frame has at
// most 256 colours), else as it is: a quarter of the memory for every frame kept.
QImage Compact(const QImage& picture) {
    if (picture.format() == QImage::Format_Indexed8) {
        return picture;
    }
    QImage indexed = picture.convertToFormat(
        QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither | Qt::NoOpaqueDetection);
    if (indexed.convertToFormat(QImage::Format_ARGB32) !=
        picture.convertToFormat(QImage::Format_ARGB32)) {
        return picture;
    }
    return indexed;
}

// The smallest rectangle holding every pixel that differs between the two
// pictures: what a change from one to the other has to repaint.
QRect ChangedRect(const QImage& from, const QImage& to) {
    if (from.size() != to.size()) {
        return to.rect();
    }
    const bool sameIndices = from.format() == QImage::Format_Indexed8 &&
                             to.format() == QImage::Format_Indexed8 &&
                             from.colorTable() == to.colorTable();
    int left = to.width();
    int right = -1;
    int top = to.height();
    int bottom = -1;
    for (int y = 0; y < to.height(); ++y) {
        const uchar* a = from.constScanLine(y);
        const uchar* b = to.constScanLine(y);
        for (int x = 0; x < to.width(); ++x) {
            const bool differs = sameIndices ? a[x] != b[x] : from.pixel(x, y) != to.pixel(x, y);
            if (differs) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage Keyed(const QImage& picture) {
    return KeyOutTopLeftColour(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

QImage KeyOutTopLeftColour(const QImage& frame) {
    QImage keyed = frame.convertToFormat(QImage::Format_ARGB32);
    if (keyed.isNull()) {
        return keyed;
    }
    const QRgb key = keyed.pixel(0, 0);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if (line[x] == key) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return keyed;
}

AnimationObject::AnimationObject(QString picture, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

AnimationSprite::AnimationSprite(const QString& picture, QWidget* parent)
    : QWidget(parent), m_reader(std::make_unique<QImageReader>(picture)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (decodeNextFrame()) {
        resize(m_frames.front().picture.size());
        // Every pixel is drawn by paintEvent: nothing under it is repainted.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

AnimationSprite::~AnimationSprite() = default;

bool AnimationSprite::decodeNextFrame() {
    completeLastFrame();
    if (m_reader == nullptr) {
        return false;
    }
    // The next source frame is shown; the ones it stands for come later.
    const QImage shown = m_reader->read();
    if (shown.isNull()) {
        m_reader.reset();  // the end of the picture: every frame is kept now
        return false;
    }
    m_frames.push_back({Compact(shown), NextDelay(*m_reader), -1, QRect(), QImage()});
    m_lastComplete = false;
    return true;
}

void AnimationSprite::completeLastFrame() {
    if (m_lastComplete || m_reader == nullptr || m_frames.empty()) {
        return;
    }
    m_lastComplete = true;
    // The source frames that follow the shown one within kMinimumFrameMs are
    // decoded (a frame may build on the one before it) and their time added
    // to its own.
    int& durationMs = m_frames.back().durationMs;
    while (durationMs < kMinimumFrameMs) {
        if (m_reader->read().isNull()) {
            m_reader.reset();  // the end of the picture: every frame is kept now
            return;
        }
        durationMs += NextDelay(*m_reader);
    }
}

int AnimationSprite::durationOf(std::size_t index) {
    if (index + 1 == m_frames.size()) {
        completeLastFrame();
    }
    return m_frames[index].durationMs;
}

QImage AnimationSprite::frameImage(int index) const {
    if (index < 0 || index >= decodedFrames()) {
        return {};
    }
    return Keyed(m_frames[static_cast<std::size_t>(index)].picture);
}

int AnimationSprite::frameDuration(int index) {
    if (index < 0 || index >= decodedFrames()) {
        return 0;
    }
    return durationOf(static_cast<std::size_t>(index));
}

void AnimationSprite::setPlaying(bool playing) {
    if (playing && m_beating) {
        return;  // already playing in time with the clock
    }
    m_playing = playing;
    if (m_beating) {
        // Until the next beat, each frame lasts its own time again.
        m_beating = false;
        m_timer.stop();
    }
    if (playing && m_painted && !m_frames.empty()) {
        startTimerFor(durationOf(static_cast<std::size_t>(m_current)));
    } else {
        m_timer.stop();
    }
}

void AnimationSprite::startTimerFor(int durationMs) {
    // One repeating timer, restarted only when a frame lasts another time.
    if (!m_timer.isActive() || durationMs != m_timerInterval) {
        m_timerInterval = durationMs;
        m_timer.start(durationMs, Qt::CoarseTimer, this);
    }
}

void AnimationSprite::advance() {
    showNextFrame();
    if (m_playing && m_painted && !m_beating && !m_frames.empty()) {
        startTimerFor(durationOf(static_cast<std::size_t>(m_current)));
    }
}

void AnimationSprite::showNextFrame() {
    if (m_frames.empty()) {
        return;
    }
    auto next = static_cast<std::size_t>(m_current) + 1;
    if (next >= m_frames.size() && !decodeNextFrame()) {
        next = 0;
    }
    if (static_cast<int>(next) == m_current) {
        return;
    }
    // Only the pixels that change are drawn and sent to the screen: while the
    // sand runs, a small part of the picture.
    Frame& shown = m_frames[next];
    if (shown.changedFrom != m_current) {
        shown.changed =
            ChangedRect(m_frames[static_cast<std::size_t>(m_current)].picture, shown.picture);
        shown.changedFrom = m_current;
        shown.patch = QImage();
    }
    m_current = static_cast<int>(next);
    if (shown.changed.isEmpty()) {
        return;
    }
    if (serverFrames() != nullptr) {
        showOnServer(m_current, shown.changed);
        return;
    }
    update(shown.changed);
}

ServerFrames* AnimationSprite::serverFrames() {
    if (!m_serverTried && isVisible()) {
        m_serverTried = true;
        m_serverPart = visibleRegion().boundingRect();
        m_server = ServerFrames::create(*this, m_serverPart);
    }
    return m_server.get();
}

void AnimationSprite::showOnServer(int index, const QRect& changed) {
    if (!m_server->has(index)) {
        m_server->upload(index, composed(static_cast<std::size_t>(index), m_serverPart));
    }
    m_server->show(index, (changed & m_serverPart).translated(-m_serverPart.topLeft()));
}

void AnimationSprite::beat(int periodMs) {
    if (!m_playing || !m_painted || m_frames.empty()) {
        return;
    }
    const bool wasBeating = m_beating;
    m_beating = true;
    m_beatPeriodMs = std::max(1, periodMs);
    m_sinceBeat.start();
    m_slot = 0;
    if (!wasBeating) {
        m_slotsLeft = 1;  // the beat shows the next frame
    }
    // A slot taken a moment ago (the sprite kept time alone while the beat was
    // late) stands for the beat's own.
    const qint64 halfSlot = m_beatPeriodMs / slotsPerBeat() / 2;
    if (!wasBeating || !m_sinceSlot.isValid() || m_sinceSlot.elapsed() >= halfSlot) {
        takeSlot();
    }
    startSlotTimer();
}

int AnimationSprite::slotsPerBeat() const {
    return std::max(1, m_beatPeriodMs / kMinimumFrameMs);
}

void AnimationSprite::takeSlot() {
    m_sinceSlot.start();
    if (--m_slotsLeft > 0) {
        return;
    }
    showNextFrame();
    const double slotMs = static_cast<double>(m_beatPeriodMs) / slotsPerBeat();
    m_slotsLeft = std::max(1, qRound(durationOf(static_cast<std::size_t>(m_current)) / slotMs));
}

void AnimationSprite::startSlotTimer() {
    // The slots lie evenly between beats; after the last, the sprite waits for
    // the next beat, and keeps time alone when it does not come.
    const int slotCount = slotsPerBeat();
    const int next = m_slot + 1;
    const qint64 due = next < slotCount ? static_cast<qint64>(m_beatPeriodMs) * next / slotCount
                                        : m_beatPeriodMs + kBeatGraceMs;
    const auto wait = static_cast<int>(std::max<qint64>(0, due - m_sinceBeat.elapsed()));
    m_timerInterval = 0;  // a timer of its own: the next frame of its own time restarts it
    m_timer.start(wait, Qt::PreciseTimer, this);
}

QImage AnimationSprite::composed(std::size_t index, const QRect& part) const {
    // The background this widget hides: that of the nearest ancestor that
    // fills one (the window at last), with its brush aligned to it.
    QImage image(part.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    const QWidget* ground = parentWidget();
    while (ground != nullptr && !ground->isWindow() && !ground->autoFillBackground()) {
        ground = ground->parentWidget();
    }
    if (ground != nullptr) {
        painter.setBrushOrigin(-mapTo(ground, part.topLeft()));
        painter.fillRect(image.rect(), ground->palette().brush(ground->backgroundRole()));
    }
    painter.drawImage(QPoint(0, 0), Keyed(m_frames[index].picture), part);
    return image;
}

void AnimationSprite::dropComposedFrames() {
    for (Frame& frame : m_frames) {
        frame.patch = QImage();
    }
    m_whole = QImage();
    m_wholeIndex = -1;
    if (m_server != nullptr) {
        m_server->drop();
        if (isVisible() && !m_frames.empty()) {
            showOnServer(m_current, rect());
        }
    }
}

void AnimationSprite::paintEvent(QPaintEvent* event) {
    if (m_frames.empty()) {
        return;
    }
    if (!m_painted) {
        // The first picture is on the screen: playing starts once this paint
        // is done.
        m_painted = true;
        QTimer::singleShot(0, this, [this] {
            if (m_playing && !m_beating && !m_timer.isActive() && !m_frames.empty()) {
                startTimerFor(durationOf(static_cast<std::size_t>(m_current)));
            }
        });
    }
    // A new frame repaints the pixels it changes: those are kept composed, a
    // small patch a frame. Anything else (a first showing, an expose) draws
    // the frame whole, composed again when it is another frame.
    const auto index = static_cast<std::size_t>(m_current);
    Frame& frame = m_frames[index];
    QPainter painter(this);
    if (!frame.changed.isEmpty() && frame.changed.contains(event->rect())) {
        if (frame.patch.isNull()) {
            frame.patch = composed(index, frame.changed);
        }
        painter.drawImage(frame.changed.topLeft(), frame.patch);
        return;
    }
    if (m_wholeIndex != m_current) {
        m_whole = composed(index, rect());
        m_wholeIndex = m_current;
    }
    painter.drawImage(0, 0, m_whole);
}

void AnimationSprite::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (!m_beating) {
        advance();
    } else if (m_slot + 1 >= slotsPerBeat()) {
        beat(m_beatPeriodMs);  // the beat did not come: the sprite beats alone
    } else {
        ++m_slot;
        takeSlot();
        startSlotTimer();
    }
}

void AnimationSprite::changeEvent(QEvent* event) {
    // A new skin brings a new background.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        dropComposedFrames();
    }
    QWidget::changeEvent(event);
}

void AnimationSprite::moveEvent(QMoveEvent* event) {
    if (m_server != nullptr) {
        if (const QRect part = visibleRegion().boundingRect(); !part.isEmpty()) {
            m_serverPart = part;
            m_server->place(QRect(mapTo(window(), part.topLeft()), part.size()));
        }
    }
    dropComposedFrames();  // a patterned background lies differently under it
    QWidget::moveEvent(event);
}

void AnimationSprite::showEvent(QShowEvent* event) {
    // The window on the server comes back with the frame on show.
    if (m_server != nullptr && !m_frames.empty()) {
        showOnServer(m_current, rect());
    }
    QWidget::showEvent(event);
}

void AnimationSprite::hideEvent(QHideEvent* event) {
    if (m_server != nullptr) {
        m_server->hide();
    }
    QWidget::hideEvent(event);
}

AnimationBox::AnimationBox(QWidget* parent) : QWidget(parent) {
}

AnimationSprite* AnimationBox::addCopy(const AnimationObject& object, QPoint at) {
    auto* sprite = new AnimationSprite(object.picture(), this);
    sprite->move(at);
    sprite->setPlaying(m_playing);
    sprite->show();
    return sprite;
}

void AnimationBox::beat(int periodMs) {
    for (auto* sprite : findChildren<AnimationSprite*>(Qt::FindDirectChildrenOnly)) {
        sprite->beat(periodMs);
    }
}

void AnimationBox::setPlaying(bool playing) {
    m_playing = playing;
    for (auto* sprite : findChildren<AnimationSprite*>(Qt::FindDirectChildrenOnly)) {
        sprite->setPlaying(playing);
    }
}

}  // namespace velmora::ui
