// Sprites and backgrounds from URLs against a server of the test's own on
// 127.0.0.1: the empty slot at once, the image-loaded map in the step's
// asynchronous phase, and error pages that change nothing.
#include "ResourceTestFixture.h"

#include <chrono>
#include <thread>

#include "io/HttpTestServer.h"
#include "io/LoadSave_Http.h"
#include "run/Run_State.h"
#include "support/Support_DS_Map.h"
#include "shared/WaitUntil.h"

using namespace restest;

namespace {

// Values copied out of the map while it is there. The -2 defaults mean no delivery came, and
// differ from the -99 that RealAt gives for a missing key.
struct ImageMap {
    int32_t subType = 0;
    std::string filename;
    double id = -2, httpStatus = -2, status = -2;
    int32_t frames = -1; // of the slot's sprite while the event runs
};

class UrlTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        g_RunState.asyncLoad = -1;
    }
    // Requests are ended before the base class tears down what they would fill; server, a member,
    // goes later still, with the fixture.
    void TearDown() override {
        HTTP_Shutdown();
        ResourceTest::TearDown();
    }

    static double RealAt(CDS_Map* map, const char* key) {
        Value k{VALUE_STRING, const_cast<char*>(key), 0};
        Value* v = map->Find(&k);
        return v != nullptr ? v->real : -99;
    }

    // Asynchronous phases until one delivery came (a bounded wait).
    ImageMap Deliver() {
        // Polls and tries to deliver every 5 ms, and returns after the first delivery. The loop
        // also ends when no request is left or the guard time is over; the test then fails and the
        // defaults are returned.
        ImageMap out;
        for (const auto end = testwait::GuardEnd(); std::chrono::steady_clock::now() < end && HTTP_FirstRequest() != nullptr;) {
            HTTP_PollThreads();
            if (HTTP_DeliverNext(&out.subType)) {
                CDS_Map* map = DS_Maps.Get(g_RunState.asyncLoad);
                EXPECT_NE(map, nullptr);
                if (map != nullptr) {
                    Value k{VALUE_STRING, const_cast<char*>("filename"), 0};
                    Value* f = map->Find(&k);
                    out.filename = f != nullptr && f->Str() != nullptr ? f->Str() : "";
                    out.id = RealAt(map, "id");
                    out.httpStatus = RealAt(map, "http_status");
                    out.status = RealAt(map, "status");
                    // Read here, while the map is still current, to see the slot as an event
                    // would. The id is taken as a sprite index, so frames says nothing for a
                    // background.
                    if (CSprite* s = Sprite_Get(int32_t(out.id))) out.frames = s->GetNumber();
                }
                // Ends the delivery: asyncLoad goes back to -1, so the map has to be read before
                // this.
                HTTP_AfterDelivery();
                return out;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "no delivery";
        return out;
    }

    httptest::TestHttpServer server;
};

// Copies by range, so zero bytes within a PNG do not end the text.
std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace

TEST_F(UrlTest, ASpriteFromAUrlIsEmptyUntilItsMapIsDelivered) {
    server.SetBody("/strip.png", AsText(GradientPng(100, 20)));
    std::string url = server.Url("/strip.png");
    int32_t s = int32_t(Real("sprite_add", {url.c_str(), 3, 0, 0, 4, 5}));
    ASSERT_EQ(s, 0);
    EXPECT_EQ(Real("sprite_exists", {s}), 1);
    // The slot is taken at once but has no frames; the 3 frames and the offset of 4 are checked
    // after the reply is delivered.
    EXPECT_EQ(Real("sprite_get_number", {s}), 0);

    ImageMap m = Deliver();
    EXPECT_EQ(m.subType, 60);
    EXPECT_EQ(m.filename, url);
    EXPECT_EQ(m.id, s);
    EXPECT_EQ(m.httpStatus, 200);
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.frames, 3); // complete when the event runs
    EXPECT_EQ(Real("sprite_get_width", {s}), 33);
    EXPECT_EQ(Real("sprite_get_xoffset", {s}), 4);
    EXPECT_EQ(g_RunState.asyncLoad, -1);
    EXPECT_EQ(HTTP_FirstRequest(), nullptr);
}

// The replace returns 0 at once, before the reply is delivered. The failure shows in http_status,
// 404, while status is 0. The sprite keeps its 2 frames of 6 / 2 = 3 pixels.
TEST_F(UrlTest, AnErrorPageLeavesTheSpriteAsItWas) {
    SaveFile("a.png", GradientPng(6, 3));
    int32_t s = int32_t(Real("sprite_add", {"a.png", 2, 0, 0, 0, 0}));
    std::string url = server.Url("/missing");
    EXPECT_EQ(Real("sprite_replace", {s, url.c_str(), 1, 0, 0, 0, 0}), 0);
    ImageMap m = Deliver();
    EXPECT_EQ(m.subType, 60);
    EXPECT_EQ(m.httpStatus, 404);
    EXPECT_EQ(m.status, 0); // the error page has bytes
    EXPECT_EQ(Real("sprite_get_number", {s}), 2);
    EXPECT_EQ(Real("sprite_get_width", {s}), 3);
}

TEST_F(UrlTest, UndecodableRepliesAreLoggedAndDeletedSlotsStillGetTheirMap) {
    std::string text = server.Url("/text");
    // The server answers /text with 200, so the transfer succeeds and the decoding fails: the slot
    // stays without frames and the log names the URL.
    int32_t s = int32_t(Real("sprite_add", {text.c_str(), 1, 0, 0, 0, 0}));
    ImageMap m = Deliver();
    EXPECT_EQ(m.httpStatus, 200);
    EXPECT_EQ(Real("sprite_get_number", {s}), 0);
    EXPECT_TRUE(general.Has("Failed to decode data in Sprite_Add " + text + "\n"));

    server.SetBody("/a.png", AsText(GradientPng(4, 4)));
    std::string png = server.Url("/a.png");
    int32_t gone = int32_t(Real("sprite_add", {png.c_str(), 1, 0, 0, 0, 0}));
    // Deleted before the reply is delivered: the map still comes with the old index, but the reply
    // must not bring the sprite back.
    Real("sprite_delete", {gone});
    m = Deliver();
    EXPECT_EQ(m.id, gone);
    EXPECT_EQ(Real("sprite_exists", {gone}), 0);
}

TEST_F(UrlTest, ABackgroundFromAUrl) {
    server.SetBody("/bg.png", AsText(GradientPng(7, 3)));
    std::string url = server.Url("/bg.png");
    int32_t b = int32_t(Real("background_add", {url.c_str(), 0, 0}));
    EXPECT_EQ(Real("background_exists", {b}), 1);
    EXPECT_EQ(Real("background_get_width", {b}), 0);
    ImageMap m = Deliver();
    EXPECT_EQ(m.subType, 60);
    EXPECT_EQ(m.id, b);
    EXPECT_EQ(Real("background_get_width", {b}), 7);
    EXPECT_EQ(Real("background_get_preload", {b}), 1);

    // An error page must leave the picture loaded above in place, so the width read after the
    // delivery is still 7.
    EXPECT_EQ(Real("background_replace", {b, server.Url("/missing").c_str(), 0, 0}), 0);
    m = Deliver();
    EXPECT_EQ(m.httpStatus, 404);
    EXPECT_EQ(Real("background_get_width", {b}), 7);
}
