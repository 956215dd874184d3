// Legacy sounds replaced from files at run time: a file that cannot be had
// leaves the sound as it was.
#include "ResourceTestFixture.h"

#include "base/MemoryManager.h"
#include "sound/CSound.h"
#include "sound/Sound_Main.h"
#include "support/Support_Stream.h"

using namespace restest;

namespace {

class SoundReplaceTest : public ResourceTest {
protected:
    void TearDown() override {
        Sound_DeleteAll();
        ResourceTest::TearDown();
    }
    static std::string Name(int32_t index) {
        char* name = Sound_GetName(index);
        std::string text = name != nullptr ? name : "(null)";
        MEM_FREE(name);
        return text;
    }
};

TEST_F(SoundReplaceTest, AFailedReplaceKeepsTheOldSound) {
    SaveFile("a.wav", {'R', 'I', 'F', 'F', 1});
    SaveFile("b.wav", {'R', 'I', 'F', 'F', 2, 3});
    int32_t s = int32_t(Real("sound_add", {"a.wav", 0, 0}));
    ASSERT_GE(s, 0);

    EXPECT_EQ(Real("sound_replace", {s, "missing.wav", 1, 0}), 0);
    ASSERT_TRUE(Sound_Exists(s));
    EXPECT_STREQ(Sound_Get(s)->fileName, "a.wav");
    EXPECT_EQ(Sound_Get(s)->kind, 0);
    ASSERT_NE(Sound_Get(s)->data, nullptr);
    EXPECT_EQ(Sound_Get(s)->data->GetSize(), 5);

    EXPECT_EQ(Real("sound_replace", {s, "b.wav", 1, 0}), 1);
    EXPECT_STREQ(Sound_Get(s)->fileName, "b.wav");
    EXPECT_EQ(Sound_Get(s)->kind, 1);
    ASSERT_NE(Sound_Get(s)->data, nullptr);
    EXPECT_EQ(Sound_Get(s)->data->GetSize(), 6);
    EXPECT_EQ(Name(s), "a.wav") << "the name stays";

    // A deleted slot is filled again only by a file that loads, without a name.
    ASSERT_TRUE(Sound_Delete(s));
    EXPECT_FALSE(Sound_Replace(s, "missing.wav", 0, false));
    EXPECT_FALSE(Sound_Exists(s));
    EXPECT_TRUE(Sound_Replace(s, "b.wav", 0, false));
    EXPECT_TRUE(Sound_Exists(s));
    EXPECT_EQ(Name(s), "(null)");
}

} // namespace
