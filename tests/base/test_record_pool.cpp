#include <gtest/gtest.h>

#include "base/RecordPool.h"

// A record pointer kept past its free is caught by the address checker while
// the record waits in the pool.
TEST(RecordPoolDeathTest, AFreedRecordIsCaughtUnderTheAddressChecker) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the address checker sees poisoned records";
#else
    EXPECT_DEATH(
        {
            RecordPool pool(32, 8, 4);
            void* kept = pool.Alloc();
            auto* freed = static_cast<volatile char*>(pool.Alloc());
            pool.Free(const_cast<char*>(freed));
            (void)freed[20];
            pool.Free(kept);
        },
        "use-after-poison");
#endif
}
