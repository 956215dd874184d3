// The record frame, and recording a run then playing it back.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IOTestFixture.h"

namespace fs = std::filesystem;

namespace {

// Checks the fixed byte layout of a recorded input frame, then that a recorded run plays back byte
// for byte, and then what playback does with a cut or missing file. The state under test is the
// global g_InputState, so Frame() is a snapshot of whatever the last step left there. SetUp gives
// each test an empty folder named after it and TearDown removes it. The playback tests choose the
// mode with IO_SetRecordPlayback and call IO_Init before they look at the result or take a step.
class RecordTest : public IOTest {
protected:
    void SetUp() override {
        IOTest::SetUp();
        const char* base = std::getenv("VORTANE_TEST_TMP");
        m_folder = (base != nullptr ? fs::path(base) : fs::temp_directory_path()) /
                   ("io-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run may have left files behind; they go first, so that a file a test expects
        // to be missing really is.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        IOTest::TearDown();
        fs::remove_all(m_folder);
    }

    std::string File(const char* name) const { return (m_folder / name).string(); }

    // IO_WriteFrame is given no size, so the buffer must have the full frame size before the call.
    static std::vector<uint8_t> Frame() {
        std::vector<uint8_t> frame(IO_RECORD_FRAME_SIZE);
        IO_WriteFrame(frame.data());
        return frame;
    }

    // A file that cannot be opened gives an empty vector, because the stream iterator then equals
    // the end at once.
    static std::vector<uint8_t> ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A few steps of keyboard and mouse through the window.
    static void PlayScript(int32_t step) {
        // One round is six steps, and remainder 5 posts nothing, so frames without new input are
        // recorded too. The right arrow goes down at 0, repeats at 1 and comes up at 4, which
        // carries a held key across several frames.
        switch (step % 6) {
        case 0: PostKeyDown(VK_RIGHT); PostChar('a' + step % 26); break;
        case 1: PostKeyDown(VK_RIGHT, true); Post(WM_MOUSEMOVE, 0, Win32_MakeLParam(step * 3, 200 - step)); break;
        case 2: Post(WM_LBUTTONDOWN); PostKeyDown(VK_SHIFT, false, 0x2A); break;
        // The wheel distance sits in the high word; 120 is one notch upwards.
        case 3: Post(WM_LBUTTONUP); PostKeyUp(VK_SHIFT, 0x2A); Post(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16); break;
        case 4: PostKeyUp(VK_RIGHT); PostChar(8); break;
        default: break;
        }
    }

    fs::path m_folder;
};

// Reads four bytes, lowest first: 04 03 02 01 gives 0x01020304. The top byte is cast before its
// shift because as a signed int a value from 128 up would run into the sign bit.
uint32_t U32At(const std::vector<uint8_t>& f, size_t at) {
    return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<uint32_t>(f[at + 3]) << 24);
}

TEST_F(RecordTest, TheFrameLaysTheStateOutInRecordOrder) {
    // Values go mostly into the first and last elements of the arrays, so a wrong start or a wrong
    // length moves one of them off its expected offset.
    InputState& s = g_InputState;
    s.lastChar = 0x20AC;
    s.text[0] = 'h';
    s.text[1023] = 0x1234;
    s.lastKey = 0x01020304;
    s.currentKey = -2;
    s.held[0] = 1;
    s.held[255] = 2;
    s.released[1] = 3;
    s.pressed[254] = 4;
    s.lastButton[0] = 5;
    s.lastButton[4] = 6;
    s.currentButton[0] = 7;
    s.currentButton[4] = 8;
    s.buttonHeld[0] = 9;
    s.buttonReleased[14] = 10;
    s.buttonPressed[7] = 11;
    s.wheelUp[4] = 12;
    s.wheelDown[0] = 13;
    s.cursorX = 1000;
    s.cursorY = -1;
    s.mouseX = 65535;
    s.mouseY = 77;
    std::vector<uint8_t> f = Frame();
    EXPECT_EQ(f[0] | (f[1] << 8), 0x20AC);
    EXPECT_EQ(f[2], 'h');
    EXPECT_EQ(f[2 + 2046] | (f[2 + 2047] << 8), 0x1234);
    // The 1024 two-byte units of text end at 2050, and the last key starts at 2052.
    EXPECT_EQ(U32At(f, 2052), 0x01020304u);
    EXPECT_EQ(U32At(f, 2056), 0xFFFFFFFEu);
    EXPECT_EQ(f[2060], 1);
    EXPECT_EQ(f[2060 + 255], 2);
    EXPECT_EQ(f[2316 + 1], 3);
    EXPECT_EQ(f[2572 + 254], 4);
    EXPECT_EQ(U32At(f, 2828), 5u);
    EXPECT_EQ(U32At(f, 2828 + 16), 6u);
    EXPECT_EQ(U32At(f, 2848), 7u);
    EXPECT_EQ(U32At(f, 2848 + 16), 8u);
    // From here the arrays are single bytes: 15 each for held, released and pressed buttons (2868,
    // 2883, 2898), then 5 for each wheel direction. That puts the cursor at the odd offset 2923,
    // so it has to be read byte by byte.
    EXPECT_EQ(f[2868], 9);
    EXPECT_EQ(f[2883 + 14], 10);
    EXPECT_EQ(f[2898 + 7], 11);
    EXPECT_EQ(f[2913 + 4], 12);
    EXPECT_EQ(f[2918], 13);
    EXPECT_EQ(U32At(f, 2923), 1000u);
    EXPECT_EQ(U32At(f, 2927), 0xFFFFFFFFu);
    EXPECT_EQ(U32At(f, 2931), 65535u);
    EXPECT_EQ(U32At(f, 2935), 77u);

    // Read back into a cleared state, the same bytes come out.
    std::memset(&g_InputState, 0, sizeof(g_InputState));
    IO_ReadFrame(f.data());
    // Comparing whole frames also covers the bytes that no expectation above looks at.
    EXPECT_EQ(Frame(), f);
}

TEST_F(RecordTest, RecordingThenPlayingBackReproducesEveryStep) {
    const int32_t kSteps = 25;
    std::string path = File("run.rec");
    IO_SetRecordPlayback(true, false, path.c_str());
    IO_Init();
    ASSERT_TRUE(IO_IsRecording());
    ASSERT_NE(OpenWindow(), nullptr);
    // This works only if the frame is already in the file while recording goes on.
    std::vector<uint8_t> recorded = ReadAll(path); // the window's first step
    for (int32_t step = 0; step < kSteps; ++step) {
        PlayScript(step);
        Step();
        std::vector<uint8_t> frame = Frame();
        recorded.insert(recorded.end(), frame.begin(), frame.end());
    }
    IO_CloseFiles();
    std::vector<uint8_t> file = ReadAll(path);
    // 25 scripted steps and the window's first one make 26 frames.
    ASSERT_EQ(file.size(), static_cast<size_t>(kSteps + 1) * IO_RECORD_FRAME_SIZE);
    EXPECT_TRUE(file == recorded);

    // Playing back ignores the window and gives the recorded states.
    IO_SetRecordPlayback(false, true, path.c_str());
    IO_Init();
    ASSERT_TRUE(IO_IsPlayingBack());
    ASSERT_FALSE(IO_IsRecording());
    for (int32_t step = 0; step <= kSteps; ++step) {
        // A decoy: if live input leaked into playback, Q would show up in the frame and break the
        // comparison.
        PostKeyDown('Q');
        Step();
        std::vector<uint8_t> frame = Frame();
        ASSERT_TRUE(std::equal(frame.begin(), frame.end(), recorded.begin() + step * IO_RECORD_FRAME_SIZE))
            << "step " << step;
    }
    // Past the end the state keeps what the step's clearing left.
    bool heldBefore = IO_KeyDown(VK_RIGHT);
    Step();
    EXPECT_EQ(IO_KeyDown(VK_RIGHT), heldBefore);
    EXPECT_FALSE(IO_KeyPressed(VK_RIGHT));
    EXPECT_FALSE(IO_KeyDown('Q'));
    // 26 played frames and the one past the end give 27, so the count started afresh for playback.
    EXPECT_EQ(IO_FrameCount(), kSteps + 2);
}

TEST_F(RecordTest, ACutFrameAndATextWithoutEndAreHandledSafely) {
    std::vector<uint8_t> frame(IO_RECORD_FRAME_SIZE, 0x41); // no terminator anywhere in the text
    std::string path = File("odd.rec");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
        out.write(reinterpret_cast<const char*>(frame.data()), 100);
    }
    IO_SetRecordPlayback(false, true, path.c_str());
    IO_Init();
    IO_Update();
    EXPECT_EQ(g_InputState.textLength, IO_TEXT_MAX);
    // Every unit of the text reads 0x4141, which takes three bytes in UTF-8.
    EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), static_cast<size_t>(IO_TEXT_MAX) * 3);
    EXPECT_TRUE(IO_KeyDown(65));
    IO_Update(); // the cut frame is not taken
    EXPECT_TRUE(IO_KeyDown(65));
    // The press is cleared although no frame was read, while the held key stays.
    EXPECT_FALSE(IO_KeyPressed(65));
}

TEST_F(RecordTest, AFileThatCannotBeOpenedMeansNoRecordingOrPlayback) {
    IO_SetRecordPlayback(true, false, m_folder.string().c_str()); // a folder
    IO_Init();
    EXPECT_FALSE(IO_IsRecording());
    IO_SetRecordPlayback(false, true, File("missing.rec").c_str());
    IO_Init();
    EXPECT_FALSE(IO_IsPlayingBack());
    ASSERT_NE(OpenWindow(), nullptr);
    PostKeyDown('W');
    Step();
    EXPECT_TRUE(IO_KeyDown('W')) << "the window's input is taken as usual";
    // Asking for playback must not create the file.
    EXPECT_FALSE(fs::exists(File("missing.rec")));
}

} // namespace
