/*
 * Checks that log text is made harmless to a terminal: control characters, bidirectional controls
 * and invalid UTF-8 bytes come out as visible escapes, while ordinary letters, line breaks and
 * tabs pass unchanged. The first test calls the escape directly; the second goes through the
 * logging calls and captures their output.
 */
#include "gannet/support/GNLogEscape.h"

#include "gannet/support/GNLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace gannet;

TEST(GNLogEscapeTest, TextFromFilesCannotSteerTheTerminalOrTurnTheLineRound) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: "\xb8"
    // followed directly by "be" would be read as one escape.
    const Case cases[] = {
        {"plain text", "gfx/tileset.png (frame \"Grass1\")", "gfx/tileset.png (frame \"Grass1\")"},
        {"letters beyond ASCII",
         "K\xc3\xb8"
         "benhavn \xe6\xb5\xb7",
         "K\xc3\xb8"
         "benhavn \xe6\xb5\xb7"},
        {"a multi-line message keeps its lines and tabs", "log:\n\tline 2", "log:\n\tline 2"},
        {"clearing the screen", "Grass\x1b[2J", "Grass\\x1b[2J"},
        {"setting the window title", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"carriage return over the line", "ok\rError", "ok\\rError"},
        {"delete and C1 command",
         "\x7f\xc2\x9b"
         "31m",
         "\\x7f\\u009b31m"},
        {"bidirectional controls",
         "\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9",
         "\\u061c\\u200e\\u200f\\u202a\\u202e\\u2066\\u2069"},
        {"bytes that are not UTF-8", "a\xff\xc3(", "a\\xff\\xc3("},
        {"a NUL byte", std::string("a\0b", 3), "a\\x00b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gnEscapedLogText(c.text), c.shown) << c.name;
        // Text taken as plain skips the escape.
        if (gnIsPlainLogText(c.text)) {
            EXPECT_EQ(c.text, c.shown) << c.name;
        }
    }
    // These two must be accepted, or a function that always answered no would pass the loop above.
    EXPECT_TRUE(gnIsPlainLogText("Load Attack Component"));
    EXPECT_TRUE(gnIsPlainLogText("log:\n\tline 2"));
}

TEST(GNLogEscapeTest, EveryLogLineGoesThroughTheEscape) {
    kmtest::LogCapture log;
    gnLogError("the frame \"%s\" is missing", "Grass\x1b[2J\xe2\x80\xae");
    GNLog("%s", "path/\x1b]0;title\x07");
    EXPECT_EQ(log.take(), "Gannet: Error: the frame \"Grass\\x1b[2J\\u202e\" is missing\n"
                          "Gannet: path/\\x1b]0;title\\x07\n");
}
