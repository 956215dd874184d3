// The key file the headless program presses keys from: events as written,
// with comments, blank lines and Windows line ends, and the first line that
// is no event named.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "KeyFile.h"

namespace {

// Writes each event as step:key with v for down and ^ for up, so 0 37 down becomes "0:37v ". One
// string compare then checks the number, order and content of the events.
std::string Events(const std::vector<KeyFileEvent>& events) {
    std::string text;
    for (const KeyFileEvent& e : events)
        text += std::to_string(e.step) + ":" + std::to_string(e.key) + (e.down ? "v " : "^ ");
    return text;
}

TEST(KeyFile, ReadsTheEventsAroundCommentsBlankLinesAndLineEnds) {
    const struct {
        const char* what;
        const char* text;
        const char* events;
    } cases[] = {
        {"plain lines", "0 37 down\n2 37 up\n", "0:37v 2:37^ "},
        {"no break after the last", "5 16 down", "5:16v "},
        {"comments and blank lines",
         "# a heading\n\n10 39 down\n   \n\t# indented\n12 39 up  # let go\n", "10:39v 12:39^ "},
        {"Windows line ends", "# heading\r\n\r\n1 16 down\r\n3 16 up\r\n", "1:16v 3:16^ "},
        {"spaces and tabs between the words", "  7\t38   down \n", "7:38v "},
        {"nothing but comments", "# nothing to press\n", ""},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since the cases share the same expectations.
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        std::vector<KeyFileEvent> events;
        int bad = 0;
        EXPECT_TRUE(KeyFile_Read(in, events, &bad)) << "line " << bad;
        EXPECT_EQ(Events(events), c.events);
    }
}

TEST(KeyFile, NamesTheFirstLineThatIsNoEvent) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"0 37 sideways\n", 1},
        {"# ok\n1 37 down\n2 37\n", 3},
        {"1 37 down extra\n", 1},
        {"-1 37 down\n", 1},
        {"1 0 down\n", 1},
        {"1 256 up\n", 1},
        {"one 37 down\n", 1},
        {"1 37 down\n\n2 37 up 3\n4 37 up\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        std::vector<KeyFileEvent> events;
        int bad = 0;
        EXPECT_FALSE(KeyFile_Read(in, events, &bad));
        EXPECT_EQ(bad, c.line);
    }
}

} // namespace
