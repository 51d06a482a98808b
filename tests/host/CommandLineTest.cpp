// Bad options, bad values and bad script lines: one line on standard error
// naming the problem, exit status 2, and no temporary folder left behind.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "HostTestSupport.h"

namespace hosttest {
namespace {

using CommandLineTest = ScratchTest;

// Each case is a full command line with the exact text expected, so a changed wording in the
// program has to be changed here too. Numeric limits are tried from just outside: 253402300800 is
// the first second of the year 10000, and 9223372036854775808 is 2^63, one more than a signed
// 64-bit integer holds. In the last case the value is cut after 60 characters counted before
// escaping: "en", the newline, the escape character and "[2J" make 7, which leaves room for 53 of
// the 100 z's.
TEST_F(CommandLineTest, BadOptionsAndValuesExitTwoWithOneLineNamingThem) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--frame", "10x"}, "klondike: bad value for --frame: 10x"},
        {{"--headless", "--frame", "0x1136"}, "klondike: bad value for --frame: 0x1136"},
        {{"--headless", "--frame", "640x-5"}, "klondike: bad value for --frame: 640x-5"},
        {{"--headless", "--frame=640*1136"}, "klondike: bad value for --frame: 640*1136"},
        {{"--headless", "--lang", "fr"}, "klondike: bad value for --lang: fr"},
        {{"--headless", "--frames", "-1"}, "klondike: bad value for --frames: -1"},
        {{"--headless", "--frames", "3.5"}, "klondike: bad value for --frames: 3.5"},
        {{"--headless", "--now", "yesterday"}, "klondike: bad value for --now: yesterday"},
        {{"--headless", "--now", "nan"}, "klondike: bad value for --now: nan"},
        // Whole seconds from 0 to the end of the year 9999.
        {{"--headless", "--now", "-1"}, "klondike: bad value for --now: -1"},
        {{"--headless", "--now", "1.5"}, "klondike: bad value for --now: 1.5"},
        {{"--headless", "--now", "1e15"}, "klondike: bad value for --now: 1e15"},
        {{"--headless", "--now", "1e300"}, "klondike: bad value for --now: 1e300"},
        {{"--headless", "--now", "253402300800"}, "klondike: bad value for --now: 253402300800"},
        {{"--headless", "--now", "10000000000000000000"},
         "klondike: bad value for --now: 10000000000000000000"},
        {{"--headless", "--dump", ""}, "klondike: bad value for --dump: "},
        {{"--headless", "--colour"}, "klondike: unknown option: --colour"},
        {{"--headless", "table"}, "klondike: unexpected argument: table"},
        {{"--headless", "--frame"}, "klondike: missing value for --frame"},
        {{"--headless", "--assets", "/nonexistent/assets"},
         "klondike: bad value for --assets: /nonexistent/assets (not a folder)"},
        {{"--headless", "--script", "/nonexistent/play.txt"},
         "klondike: bad value for --script: /nonexistent/play.txt (cannot be read)"},
        {{"--headless", "--script", "/"}, "klondike: bad value for --script: / (cannot be read)"},
        {{"--headless", "--data-dir", "/dev/null"},
         "klondike: bad value for --data-dir: /dev/null (not a folder)"},
        {{"--headless=1"}, "klondike: --headless takes no value"},
        {{"--help=1"}, "klondike: --help takes no value"},
        {{"--headless", "--frames", "216001"}, "klondike: bad value for --frames: 216001"},
        {{"--solve", "--draw", "2"}, "klondike: bad value for --draw: 2"},
        {{"--solve", "--deals", "0"}, "klondike: bad value for --deals: 0"},
        {{"--solve", "--deals", "10000001"}, "klondike: bad value for --deals: 10000001"},
        {{"--draw", "3"}, "klondike: --draw goes with --solve"},
        {{"--solve=1"}, "klondike: --solve takes no value"},
        {{"--headless", "--frames", "9223372036854775808"},
         "klondike: bad value for --frames: 9223372036854775808"},
        // Outside text is shown escaped and cut: it can neither forge a line nor drive the terminal.
        {{"--headless", "--lang", "en\n\x1b[2J" + std::string(100, 'z')},
         "klondike: bad value for --lang: en\\x0a\\x1b[2J" + std::string(53, 'z') + "..."},
    };
    for (const Case& c : cases) {
        // TMPDIR points into the scratch folder, so that a temporary data folder made by a refused
        // run would show up in the check after the loop.
        const Finished run = runKlondike(c.arguments, "", {"TMPDIR=" + scratch.string()});
        EXPECT_EQ(run.status, 2) << describe(c.arguments);
        // Comparing the whole list demands exactly one line; an extra log line or a usage text on
        // standard error would fail the case.
        EXPECT_EQ(linesOf(run.err), std::vector<std::string>{c.message}) << describe(c.arguments);
        EXPECT_EQ(run.out, "") << describe(c.arguments);
    }
    // Checked once after all the cases, so a failure here does not tell which command line left
    // something.
    EXPECT_TRUE(filesIn(scratch).empty()) << "a refused run left a data folder behind";
}

// The accepted side of the limits: 0 is the lowest value, 2147483648 is 2^31 and no longer fits a
// signed 32-bit integer, and 253402300799 is the last second of 9999 in UTC. A single frame keeps
// each run short.
TEST_F(CommandLineTest, TheClockStartsAtAnyWholeSecondUpToTheYear9999) {
    for (const char* now : {"0", "2147483648", "253402300799"}) {
        const Finished run = runKlondike({"--headless", "--now", now, "--frames", "1"});
        EXPECT_EQ(run.status, 0) << now << ": " << run.err;
    }
}

TEST_F(CommandLineTest, HelpListsTheOptionsAndExitsZero) {
    const Finished run = runKlondike({"--help"});
    EXPECT_EQ(run.status, 0);
    // These are plain substring searches, so "--frame" alone would also be found inside
    // "--frames"; the "WxH" after it makes sure that the option has its own entry.
    for (const char* option :
         {"--headless", "--frame WxH", "--lang en|zh", "--data-dir", "--assets", "--now", "--script",
          "--frames", "--screenshot", "--dump", "--rate-url", "--more-url"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

// The --now value names the first deal, and each further deal takes the next second. The first run
// leaves out --deals and the second leaves out --draw, so the defaults of one deal and draw 1 are
// checked as well.
TEST_F(CommandLineTest, SolveDecidesTheDealsOfConsecutiveSecondsAndSumsThemUp) {
    const Finished one = runKlondike({"--solve", "--now", "1700000000", "--draw", "3"});
    EXPECT_EQ(one.status, 0);
    const std::vector<std::string> line = linesOf(one.out);
    // A single deal prints its own line without a summary. The size is asserted because the next
    // line indexes into the list.
    ASSERT_EQ(line.size(), 1u);
    // rfind with position 0 can match at the very start only, so a result of 0 means "begins
    // with". This deal must come out winnable; the number that follows is left open.
    EXPECT_EQ(line[0].rfind("1700000000 draw 3: winnable in ", 0), 0u) << line[0];

    const Finished three = runKlondike({"--solve", "--now", "1700000000", "--deals", "3"});
    EXPECT_EQ(three.status, 0);
    const std::vector<std::string> lines = linesOf(three.out);
    // Three deals and one summary line.
    ASSERT_EQ(lines.size(), 4u);
    // Lines have to come in the order of their seconds, 1700000000 to 1700000002. Only the
    // beginning is compared, so the verdict on each deal may be anything.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].rfind(std::to_string(1700000000 + i) + " draw 1: ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[3].rfind("3 deals: ", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find("median"), std::string::npos);
}

TEST_F(CommandLineTest, BadScriptLineStopsTheRunNamingItsLineNumber) {
    struct Case {
        std::string script;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"# a comment\n\nframes 1\ntpa 100 100\n", "klondike: script line 4: unknown command 'tpa'"},
        {"tap 100\n", "klondike: script line 1: expected 'tap X Y'"},
        {"frames 1\ndrag 1 2 3 4 0\n", "klondike: script line 2: bad number of steps '0' (1 to 216000)"},
        {"drag 1 2 3 4 216001\n", "klondike: script line 1: bad number of steps '216001' (1 to 216000)"},
        {"wait -1\n", "klondike: script line 1: bad number of seconds '-1' (0 to 3600)"},
        // Beyond an hour: a typo that would run without end (or, cast to a frame count, not at all).
        {"wait 1e9\n", "klondike: script line 1: bad number of seconds '1e9' (0 to 3600)"},
        {"wait 1e18\n", "klondike: script line 1: bad number of seconds '1e18' (0 to 3600)"},
        {"frames 9223372036854775807\n",
         "klondike: script line 1: bad number of frames '9223372036854775807' (0 to 216000)"},
        {"tpa\x1b[2J" + std::string(80, 'q') + "\n",
         "klondike: script line 1: unknown command 'tpa\\x1b[2J" + std::string(53, 'q') + "...'"},
        {"frames 1\nframes 1\npress x 5\n", "klondike: script line 3: bad coordinate 'x'"},
        {"quit now\n", "klondike: script line 1: expected 'quit'"},
        {"key Esc4pe\n", "klondike: script line 1: unknown key 'Esc4pe'"},
        {"key meta+z\n", "klondike: script line 1: unknown key 'meta+z'"},
        {"key ctrl+\n", "klondike: script line 1: unknown key 'ctrl+'"},
        {"key\n", "klondike: script line 1: expected 'key NAME'"},
        {"wheel up\n", "klondike: script line 1: bad number of wheel notches 'up' (-1000 to 1000)"},
    };
    for (const Case& c : cases) {
        const std::string script = writeFile("play.txt", c.script);
        // The same path serves every case and must never come into being, so a dump written by one
        // case would also fail the cases after it.
        const std::string dump = path("end.json");
        const Finished run = runKlondike({"--headless", "--script", script, "--dump", dump});
        EXPECT_EQ(run.status, 2) << c.script;
        const std::vector<std::string> lines = linesOf(run.err);
        // Stops here on empty output, because back() on an empty vector is undefined.
        ASSERT_FALSE(lines.empty()) << c.script;
        // Only the last line is compared, unlike for bad options, so other lines on standard error
        // before the message do not fail the case.
        EXPECT_EQ(lines.back(), c.message) << c.script;
        EXPECT_FALSE(std::filesystem::exists(dump)) << "a failed run still wrote its final dump";
    }
}

}  // namespace
}  // namespace hosttest
