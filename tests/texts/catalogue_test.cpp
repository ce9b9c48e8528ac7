#include "texts/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/texts.h"
#include "texts/shown_moments.h"

namespace velmora::texts {
namespace {

TEST(Substitute, PutsEachArgumentInForItsMarker) {
    const struct {
        std::string_view pattern;
        std::initializer_list<std::string_view> arguments;
        std::string_view expected;
    } kCases[] = {
        {"距离 %1 还有", {"关机"}, "距离 关机 还有"},
        {"%1请求没有得到系统的回应，电脑可能不会执行 %1",
         {"重启"},
         "重启请求没有得到系统的回应，电脑可能不会执行 重启"},  // a marker used twice
        {"%2 before %1", {"a", "b"}, "b before a"},             // a translation may reorder
        {"%1%2%3%4%5%6%7%8%9", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "123456789"},
        {"%10", {"x"}, "x0"},  // one digit a marker: %10 is %1 and a 0
        {"no markers", {"unused"}, "no markers"},
        {"", {"unused"}, ""},
        // A marker without its argument stays, so a missing one shows.
        {"%1 and %2", {"a"}, "a and %2"},
        {"%1", {}, "%1"},
        // %% is one percent sign, and never starts a marker.
        {"100%%", {}, "100%"},
        {"%%1", {"a"}, "%1"},
        {"%%%1", {"a"}, "%a"},
        // Any other percent stays as written.
        {"50% %0 %a %", {"a"}, "50% %0 %a %"},
        // What an argument holds is not read again.
        {"%1 %2", {"%2", "b"}, "%2 b"},
        {"%1", {"100%%"}, "100%%"},
        // A text ends where the pattern does, not at an argument's end.
        {"“%1”", {std::string_view("a\0b", 3)}, std::string_view("“a\0b”", 9)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.pattern << '"');
        EXPECT_EQ(Substitute(c.pattern, c.arguments), c.expected);
    }
}

TEST(Text, LooksTheTextUpByIdAndPutsTheArgumentsIn) {
    EXPECT_EQ(Text(TextId::StartButton), "启动");
    EXPECT_EQ(Text(TextId::ActionDisplayOff), "关闭显示器");
    EXPECT_EQ(Text(TextId::FellBack, {"关机"}), "桌面会话管理器没有响应，已改由系统执行 关机");
    EXPECT_EQ(Text(TextId::HoursMinutesLeft, {"2", "5"}), "2小时5分");
    EXPECT_EQ(Pattern(TextId::HoursMinutesLeft), "%1小时%2分");
    EXPECT_EQ(Text(TextId::Uptime, {"3", "7"}), "3 时 7 分");
}

TEST(Text, EveryIdHasAText) {
    for (int id = 0; id <= static_cast<int>(TextId::UnexpectedArgument); ++id) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Pattern(static_cast<TextId>(id)).empty());
    }
}

// The clock's label shows what the settings file writes today; the two may
// part when a language other than Chinese is shown.
TEST(ShownDateTime, ShowsTheTimeDownToItsLastNonZeroField) {
    const struct {
        base::DateTime moment;
        std::string_view expected;
    } kCases[] = {
        {base::MakeDateTime(2024, 1, 5, 9, 0, 7), "2024年1月5日9时0分7秒"},
        {base::MakeDateTime(2024, 1, 5, 9, 30, 0), "2024年1月5日9时30分"},
        {base::MakeDateTime(2024, 1, 5, 9, 0, 0), "2024年1月5日9时"},
        {base::MakeDateTime(2024, 1, 5, 0, 0, 0), "2024年1月5日"},
        {base::MakeDateTime(2024, 12, 31, 0, 0, 1), "2024年12月31日0时0分1秒"},
        {base::MakeDateTime(1899, 12, 30, 23, 59, 59), "1899年12月30日23时59分59秒"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.expected));
        EXPECT_EQ(ShownDateTime(c.moment), c.expected);
        EXPECT_EQ(ShownDateTime(c.moment), base::DateTimeToText(c.moment));
    }
}

}  // namespace
}  // namespace velmora::texts
