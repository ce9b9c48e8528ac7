// The window-toolkit pieces on their own: message boxes (their buttons as
// the presenters name them) and the fatal error box, the spin step, edit-box writes and the
// digits-only validator, the condensed caption, the wrapped button caption and
// the colour key of the animation.

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "tests/support/hermetic_test_main.h"
#include "ui/animation_box.h"
#include "ui/edit_text.h"
#include "ui/fatal_error.h"
#include "ui/message_box.h"
#include "ui/push_button.h"
#include "ui/qt_timers.h"
#include "ui/spin_edit.h"
#include "ui/transparent_label.h"
#include "ui/window_font.h"

Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QValidator::State)

class UiToolkitTest : public QObject {
    Q_OBJECT

private slots:
    void qtTimersRunOnceOnTheEventLoop();
    void messageBoxStyles_data();
    void messageBoxStyles();
    void messageBoxResult_data();
    void messageBoxResult();
    void fatalErrorBox();
    void spinStep_data();
    void spinStep();
    void writeEditTextFiresOnce_data();
    void writeEditTextFiresOnce();
    void digitsValidator_data();
    void digitsValidator();
    void labelCondensesOnlyWhatDoesNotFit_data();
    void labelCondensesOnlyWhatDoesNotFit();
    void buttonCaptionWraps();
    void keyOutTopLeftColour();

private:
    // Answers the next modal box with the button of that caption, or with Esc
    // when none is given.
    static void answerNextBox(const QString& caption) {
        QTimer::singleShot(0, [caption] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            if (caption.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == caption) {
                    button->click();
                    return;
                }
            }
            QFAIL("no button of that caption");
        });
    }
};

namespace {

velmora::presenter::MessageBoxContent Content(int style, const QString& ok, const QString& cancel) {
    return {"请输入正确的时间", "提示", static_cast<velmora::presenter::BoxStyle>(style),
            ok.toStdString(), cancel.toStdString()};
}

}  // namespace

void UiToolkitTest::messageBoxStyles_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QStringList>("captions");  // of the buttons, left to right
    const QString ok = QStringLiteral("确定");
    const QString cancel = QStringLiteral("取消");
    QTest::newRow("48 exclamation")
        << 48 << ok << QString() << QMessageBox::Warning << QStringList{ok};
    QTest::newRow("64 information")
        << 64 << ok << QString() << QMessageBox::Information << QStringList{ok};
    QTest::newRow("1 OK and Cancel")
        << 1 << ok << cancel << QMessageBox::NoIcon << QStringList{ok, cancel};
    QTest::newRow("1, the buttons named")
        << 1 << QStringLiteral("取消任务") << QStringLiteral("保留任务") << QMessageBox::NoIcon
        << QStringList{QStringLiteral("取消任务"), QStringLiteral("保留任务")};
    QTest::newRow("49 exclamation, the buttons named")
        << 49 << QStringLiteral("退出") << cancel << QMessageBox::Warning
        << QStringList{QStringLiteral("退出"), cancel};
    QTest::newRow("any other style") << 7 << ok << cancel << QMessageBox::NoIcon << QStringList{ok};
}

void UiToolkitTest::messageBoxStyles() {
    QFETCH(int, style);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QStringList, captions);

    const auto box = velmora::ui::MakeMessageBox(Content(style, ok, cancel));
    box->show();  // lays the buttons out
    QList<QAbstractButton*> buttons = box->buttons();
    std::sort(buttons.begin(), buttons.end(),
              [](const QAbstractButton* a, const QAbstractButton* b) {
                  return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
              });
    QStringList shownCaptions;
    for (const QAbstractButton* button : buttons) {
        shownCaptions << button->text();
    }
    QCOMPARE(shownCaptions, captions);
    // None of Qt's standard buttons, whose texts its translations would give.
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::NoButton));
    QCOMPARE(box->defaultButton()->text(), ok);
    if (captions.size() > 1) {
        QCOMPARE(box->escapeButton()->text(), cancel);
    }
    QCOMPARE(box->text(), QStringLiteral("请输入正确的时间"));
    QCOMPARE(box->windowTitle(), QStringLiteral("提示"));
    QCOMPARE(box->icon(), icon);
    QCOMPARE(box->parentWidget(), nullptr);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QCOMPARE(box->textFormat(), Qt::PlainText);
}

void UiToolkitTest::messageBoxResult_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("answer");  // a button's caption, or empty for Esc
    QTest::addColumn<bool>("result");
    QTest::newRow("OK in an OK box") << 48 << QStringLiteral("退出") << true;
    QTest::newRow("Esc in an OK box") << 64 << QString() << true;
    QTest::newRow("OK in an OK/Cancel box") << 1 << QStringLiteral("退出") << true;
    QTest::newRow("Cancel") << 1 << QStringLiteral("取消") << false;
    QTest::newRow("Esc in an OK/Cancel box") << 49 << QString() << false;
}

void UiToolkitTest::messageBoxResult() {
    QFETCH(int, style);
    QFETCH(QString, answer);
    QFETCH(bool, result);

    answerNextBox(answer);
    QCOMPARE(
        velmora::ui::ShowMessageBox(Content(style, QStringLiteral("退出"), QStringLiteral("取消"))),
        result);
}

void UiToolkitTest::fatalErrorBox() {
    const QString message = QStringLiteral("载入启动窗口失败");
    QCOMPARE(velmora::ui::FatalErrorText(message),
             QStringLiteral("运行时出错!\n\n错误信息：载入启动窗口失败\n"));
    const auto box = velmora::ui::MakeFatalErrorBox(message);
    QCOMPARE(box->windowTitle(), QStringLiteral("错误"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), velmora::ui::FatalErrorText(message));
    QCOMPARE(box->parentWidget(), nullptr);

    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(velmora::ui::ShowFatalErrorBox(message), -1);
}

void UiToolkitTest::spinStep_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("result");
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    QTest::newRow("inside, up") << 5 << 0 << 59 << +1 << 6;
    QTest::newRow("inside, down") << 5 << 0 << 59 << -1 << 4;
    QTest::newRow("top, up wraps") << 59 << 0 << 59 << +1 << 0;
    QTest::newRow("bottom, down wraps") << 0 << 0 << 59 << -1 << 59;
    QTest::newRow("below, up") << -7 << 1 << 24 << +1 << 1;
    QTest::newRow("below, down") << -7 << 1 << 24 << -1 << 24;
    QTest::newRow("above, down") << 99 << 0 << 59 << -1 << 59;
    QTest::newRow("just above, down lands inside") << 60 << 0 << 59 << -1 << 59;
    QTest::newRow("int max, up") << kMax << 0 << 59 << +1 << 0;
    QTest::newRow("int min, down") << kMin << 0 << 59 << -1 << 59;
}

void UiToolkitTest::spinStep() {
    QFETCH(int, n);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, direction);
    QFETCH(int, result);
    QCOMPARE(velmora::ui::SpinStep(n, minimum, maximum, direction), result);
}

void UiToolkitTest::writeEditTextFiresOnce_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("written");
    QTest::newRow("changed") << "12"
                             << "5";
    QTest::newRow("unchanged") << "12"
                               << "12";
    QTest::newRow("emptied") << "12"
                             << "";
}

void UiToolkitTest::writeEditTextFiresOnce() {
    QFETCH(QString, before);
    QFETCH(QString, written);
    QLineEdit edit(before);
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    velmora::ui::WriteEditText(edit, written);
    QCOMPARE(edit.text(), written);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toString(), written);
}

void UiToolkitTest::digitsValidator_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("pos");
    QTest::addColumn<bool>("typed");  // by the user, or written by the program
    QTest::addColumn<QValidator::State>("state");
    QTest::addColumn<QString>("output");  // the input as the validator leaves it
    QTest::addColumn<int>("posAfter");

    const auto ok = QValidator::Acceptable;
    const auto no = QValidator::Invalid;
    const auto unfinished = QValidator::Intermediate;
    struct Row {
        const char* name;
        const char* input;
        int pos;
        bool typed;
        QValidator::State state;
        const char* output;
        int posAfter;
    };
    const Row rows[] = {
        {"digits", "0815", 2, true, ok, "0815", 2},
        {"empty", "", 0, true, ok, "", 0},
        {"full-width digits fold", "１２", 1, true, ok, "12", 1},
        {"white space around is dropped", " 45\n", 4, true, ok, "45", 2},
        {"caret in leading white space", "  7", 1, true, ok, "7", 0},
        {"ideographic space", "\u30009", 2, true, ok, "9", 1},
        {"minus", "-3", 2, true, no, "-3", 2},
        {"plus", "+3", 2, true, no, "+3", 2},
        {"decimal point", "1.5", 3, true, no, "1.5", 3},
        {"exponent", "1e3", 3, true, no, "1e3", 3},
        {"letter", "12a", 3, true, no, "12a", 3},
        {"space inside", "1 2", 3, true, no, "1 2", 3},
        {"other scripts' digits", "\u0663", 1, true, no, "\u0663", 1},
        {"full-width minus", "\uFF0D3", 2, true, no, "\uFF0D3", 2},
        {"written by the program, kept", "7点", 2, false, unfinished, "7点", 2},
        {"written by the program, digits", "１２", 2, false, ok, "12", 2},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << QString::fromUtf8(row.input) << row.pos << row.typed << row.state
                                << QString::fromUtf8(row.output) << row.posAfter;
    }
}

void UiToolkitTest::digitsValidator() {
    QFETCH(QString, input);
    QFETCH(int, pos);
    QFETCH(bool, typed);
    QFETCH(QValidator::State, state);
    QFETCH(QString, output);
    QFETCH(int, posAfter);

    QLineEdit edit;
    velmora::ui::AcceptDigitsOnly(edit);
    edit.setModified(typed);
    const QValidator* validator = edit.validator();
    QVERIFY(validator != nullptr);
    QCOMPARE(validator->validate(input, pos), state);
    QCOMPARE(input, output);
    QCOMPARE(pos, posAfter);
}

void UiToolkitTest::labelCondensesOnlyWhatDoesNotFit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("condensed");
    QTest::newRow("fits on one line") << "当前时间：" << QSize(64, 32) << false;
    QTest::newRow("kept on one line rather than broken inside a date")
        << "2024年12月31日23时59分59秒" << QSize(152, 32) << true;
    QTest::newRow("one character too many for one line")
        << "每日即时定时：" << QSize(72, 16) << true;
    QTest::newRow("too long for one line even condensed: wrapped as it is")
        << "一二三四五六七八九十" << QSize(64, 32) << false;
}

void UiToolkitTest::labelCondensesOnlyWhatDoesNotFit() {
    QFETCH(QString, text);
    QFETCH(QSize, size);
    QFETCH(bool, condensed);

    QWidget parent;
    parent.setFont(velmora::ui::WindowFont());
    velmora::ui::TransparentLabel label(text, &parent);
    label.resize(size);
    const QFont font = label.fittedFont();
    QCOMPARE(font.stretch() != label.font().stretch(), condensed);
    if (condensed) {
        QVERIFY(font.stretch() >= velmora::ui::TransparentLabel::kMinimumStretch);
    }
    const QRect needed = QFontMetrics(font).boundingRect(
        label.contentsRect(), velmora::ui::TransparentLabel::kTextFlags, text);
    QVERIFY(label.contentsRect().contains(needed));
}

void UiToolkitTest::buttonCaptionWraps() {
    QWidget parent;
    parent.setFont(velmora::ui::WindowFont());
    velmora::ui::PushButton button(QStringLiteral("时间清零"), &parent);
    button.resize(32, 32);
    const QFontMetrics metrics(button.font());
    const QRect needed = metrics.boundingRect(
        button.captionRect(), velmora::ui::PushButton::kCaptionFlags, button.text());
    QVERIFY2(button.captionRect().contains(needed),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(needed.x())
                            .arg(needed.y())
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(button.captionRect().width())
                            .arg(button.captionRect().height())));
    QVERIFY(needed.height() >= 2 * metrics.height());  // two lines, not one cut line
    QCOMPARE(button.text(), QStringLiteral("时间清零"));
}

void UiToolkitTest::keyOutTopLeftColour() {
    QImage frame(4, 3, QImage::Format_RGB32);
    frame.fill(qRgb(255, 0, 255));
    frame.setPixel(1, 1, qRgb(10, 20, 30));
    frame.setPixel(3, 2, qRgb(255, 0, 254));  // close to the key but not it
    const QImage keyed = velmora::ui::KeyOutTopLeftColour(frame);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const bool kept = (x == 1 && y == 1) || (x == 3 && y == 2);
            QCOMPARE(qAlpha(keyed.pixel(x, y)), kept ? 255 : 0);
            if (kept) {
                QCOMPARE(keyed.pixel(x, y), frame.pixel(x, y));
            }
        }
    }
    QVERIFY(velmora::ui::KeyOutTopLeftColour(QImage()).isNull());
}

// The presenters' timers on Qt's event loop: a timer runs once, never inside
// start(), can be re-armed and stopped, and later() waits for the next turn.
void UiToolkitTest::qtTimersRunOnceOnTheEventLoop() {
    velmora::ui::QtTimers timers;
    int ran = 0;
    auto timer = timers.make([&] { ++ran; });
    timer->start(std::chrono::milliseconds{0});
    QVERIFY(timer->active());
    QCOMPARE(ran, 0);
    QTRY_COMPARE(ran, 1);
    QVERIFY(!timer->active());  // single-shot
    QTest::qWait(20);
    QCOMPARE(ran, 1);

    timer->start(std::chrono::milliseconds{5});
    timer->stop();
    QTest::qWait(20);
    QCOMPARE(ran, 1);

    auto destroyed = timers.make([&] { ran += 100; });
    destroyed->start(std::chrono::milliseconds{0});
    destroyed.reset();
    QTest::qWait(20);
    QCOMPARE(ran, 1);

    QStringList order;
    timers.later([&] { order << QStringLiteral("first"); });
    timers.later([&] { order << QStringLiteral("second"); });
    QVERIFY(order.isEmpty());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(order, (QStringList{"first", "second"}));
}

VELMORA_HERMETIC_WIDGET_TEST_MAIN(UiToolkitTest)
#include "ui_toolkit_test.moc"
