#pragma once

#include <memory>
#include <vector>

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class QImageReader;

namespace velmora::ui {

class ServerFrames;

// The template of an animated picture: it names the picture and is placed in
// the window like a control, but draws nothing itself and takes no mouse input.
// What the user sees is the copy an AnimationBox makes of it.
class AnimationObject : public QWidget {
    Q_OBJECT

public:
    AnimationObject(QString picture, QWidget* parent);

    // A resource or file path of an animated picture Qt can read (GIF).
    const QString& picture() const { return m_picture; }

private:
    QString m_picture;
};

// A playing copy of an AnimationObject: the picture at full size, looping
// forever with no pause between plays, the colour of each frame's top-left pixel
// made transparent. It does not move and takes no mouse input.
//
// It is drawn for as little as a picture can cost: each frame is decoded once,
// on its first showing, and kept (in 8 bits a pixel where its colours allow);
// the widget is opaque, drawing each frame over its own copy of the background
// it stands on (the nearest ancestor that fills one), made on the frame's first
// showing, so a new frame repaints this widget's rectangle and nothing under it.
// On an X display each frame, once composed, is kept on the server and shown
// as the background of a child window over the widget (ServerFrames): a new
// frame is then drawn by the server alone, and the widget paints only where
// that cannot be exact.
// A window's start-up decodes the first source frame only: the sprite starts
// to play, and keeps time with a clock, once that picture was painted; the
// rest of each frame is decoded when its length or the next frame is needed.
//
// Frames are shown at most every kMinimumFrameMs: a faster picture has frames
// dropped, each shown one standing for those it replaces, so a loop keeps its
// length while the program wakes fewer times.
//
// A window with a clock can beat time for it (beat(), on each tick): the
// frames then fall on a grid of even slots between beats, one slot on the beat
// itself, so a frame and the clock's repaint share one wakeup.
class AnimationSprite : public QWidget {
    Q_OBJECT

public:
    // Two frames a second, one of them on the clock's tick: every wakeup of a
    // window that stays on the screen for hours costs, far more than the
    // drawing, and the sand moves about a pixel a source frame, so little is
    // lost; the turn of the glass is what shows it.
    static constexpr int kMinimumFrameMs = 500;
    // How long after a missed beat the sprite keeps time on its own.
    static constexpr int kBeatGraceMs = 40;

    AnimationSprite(const QString& picture, QWidget* parent);
    ~AnimationSprite() override;

    // Paused keeps the current frame on screen and stops the frame timer, so a
    // hidden window costs no decoding or drawing. Playing before the first
    // paint waits for it (and counts as playing).
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }

    // Shows the next frame, as the frame timer does, decoding it on its first
    // showing; after the last it starts over.
    void advance();

    // A beat of a clock that ticks every `periodMs` while the sprite plays:
    // from now on its frames take slots of periodMs / (periodMs /
    // kMinimumFrameMs), the first on this beat. Playing without beats, or once
    // paused, a frame lasts its own time.
    void beat(int periodMs);
    bool isBeating() const { return m_beating; }

    // The frame on screen, the frames decoded so far (all of them once a loop
    // was played), and frame `index` as drawn (keyed, without background) and
    // how long it stays.
    int currentFrame() const { return m_current; }
    int decodedFrames() const { return static_cast<int>(m_frames.size()); }
    bool allFramesDecoded() const { return m_reader == nullptr; }
    QImage frameImage(int index) const;
    int frameDuration(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Frame {
        QImage picture;   // as decoded (8 bits a pixel where it can), before keying
        int durationMs;   // of the source frames it stands for
        int changedFrom;  // the frame `changed` was worked out against, or -1
        QRect changed;    // the pixels that differ from that frame's
        QImage patch;     // `changed` keyed over the background, opaque; made when drawn
    };

    bool decodeNextFrame();
    void completeLastFrame();
    int durationOf(std::size_t index);
    void showNextFrame();
    QImage composed(std::size_t index, const QRect& part) const;
    void dropComposedFrames();
    void startTimerFor(int durationMs);
    int slotsPerBeat() const;
    void takeSlot();
    void startSlotTimer();
    ServerFrames* serverFrames();
    void showOnServer(int index, const QRect& changed);

    std::unique_ptr<QImageReader> m_reader;  // until every frame was decoded
    std::vector<Frame> m_frames;
    bool m_lastComplete = true;  // the source frames the last one stands for were read
    bool m_painted = false;
    int m_current = 0;
    int m_timerInterval = 0;
    bool m_playing = false;
    QBasicTimer m_timer;
    // The current frame whole, as last drawn whole (a first showing, an expose).
    int m_wholeIndex = -1;
    QImage m_whole;
    // Keeping time with beats: since the last one, the slot within it, the
    // slots the frame on screen still stays, since the last frame was shown.
    bool m_beating = false;
    int m_beatPeriodMs = 1000;
    QElapsedTimer m_sinceBeat;
    int m_slot = 0;
    int m_slotsLeft = 0;
    QElapsedTimer m_sinceSlot;
    // The frames on the X server, made on the first frame shown in a window
    // on the screen; tried once.
    std::unique_ptr<ServerFrames> m_server;
    QRect m_serverPart;  // of this widget, what its ancestors let show
    bool m_serverTried = false;
};

// The frame in which copies of animation objects play.
class AnimationBox : public QWidget {
    Q_OBJECT

public:
    explicit AnimationBox(QWidget* parent);

    // Creates a visible copy of the template with its top-left corner at `at`
    // inside the box; the box's current play state applies to it.
    AnimationSprite* addCopy(const AnimationObject& object, QPoint at);

    // Plays or pauses every copy in the box.
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    // A clock's tick, every `periodMs`: the playing copies keep time with it.
    void beat(int periodMs);

private:
    bool m_playing = false;
};

// The picture with every pixel of the top-left pixel's colour made fully
// transparent.
QImage KeyOutTopLeftColour(const QImage& frame);

}  // namespace velmora::ui
