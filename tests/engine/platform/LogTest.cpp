/*
 * Checks that text from outside cannot break or forge a log line: a table drives engine::printable
 * directly, then two formatted messages go through the log functions and are read back from a
 * LogCapture made before them.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include "LogCapture.h"

namespace {

TEST(Printable, EscapesControlCharactersAndCutsAtACharacterBoundary) {
    struct Case {
        const char* what;
        std::string text;
        size_t maxBytes;
        std::string expected;
    };
    // The limit counts bytes, and the dots come on top of it: "分数" is 6 bytes, a limit of 4 falls
    // inside the second character, so 3 bytes stay and "..." follows.
    const Case cases[] = {
        {"plain text and Chinese", "分数 score 12", std::string::npos, "分数 score 12"},
        {"a newline cannot start a line", "http://x/\nINJECTED LINE", std::string::npos,
         "http://x/\\x0aINJECTED LINE"},
        {"terminal escapes, tab, DEL", "\x1b[2J\t\x7f", std::string::npos, "\\x1b[2J\\x09\\x7f"},
        {"a C1 control in UTF-8",
         "a\xc2\x9b"
         "b",
         std::string::npos, "a\\x9bb"},
        {"a zero byte", std::string("a\0b", 3), std::string::npos, "a\\x00b"},
        {"cut", "abcdefgh", 3, "abc..."},
        {"cut inside a Chinese character", "分数", 4, "分..."},
        {"cut inside a C1 control", "ab\xc2\x9b", 3, "ab..."},
        {"exactly the limit", "abc", 3, "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::printable(c.text, c.maxBytes), c.expected) << c.what;
}

TEST(Log, ALineCarryingOutsideTextStaysOneLine) {
    LogCapture log;
    engine::log("URL: refused '%s'", "ftp://h/\nSTORE: forged\x1b]0;title\x07");
    engine::androidLog("adTest", "promo %s", "a\r\nD/main: forged");
    // Fatal on purpose: the lines below index into the result.
    ASSERT_EQ(log.count(), 2u);
    EXPECT_EQ(log.lines()[0], "URL: refused 'ftp://h/\\x0aSTORE: forged\\x1b]0;title\\x07'");
    EXPECT_EQ(log.lines()[1], "D/adTest: promo a\\x0d\\x0aD/main: forged");
}

}  // namespace
