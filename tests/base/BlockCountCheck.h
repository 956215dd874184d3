#pragma once

#include <gtest/gtest.h>

#include "base/MemoryManager.h"

// Fails a test that leaves memory-manager blocks behind.
class BlockCountCheck : public ::testing::Test {
protected:
    void SetUp() override { blocksAtStart = MemoryManager::BlockCount(); }
    void TearDown() override { EXPECT_EQ(MemoryManager::BlockCount(), blocksAtStart) << "blocks leaked"; }

    int64_t blocksAtStart = 0;
};
