#include "Support/XWindowTool.h"

#include <gmock/gmock.h>

#include <juce_core/juce_core.h>

#include <string>

namespace
{
using Quorvin::Test::runTool;

TEST(ShardedRunTest, AProcessThatATestStartsSeesNoShardVariables)
{
    const auto run = runTool({"sh", "-c", "echo \"${GTEST_TOTAL_SHARDS-none}/${GTEST_SHARD_INDEX-none}\""});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "none/none\n");
}

// The test above, run in each shard of a sharded run of this binary: the one shard that holds it passes it.
TEST(ShardedRunTest, EveryShardHandsItsChildrenNoShardVariables)
{
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    int shardsThatRanIt = 0;
    for (const char* shard : {"0", "1"})
    {
        const auto run = runTool({"env", "GTEST_TOTAL_SHARDS=2", std::string("GTEST_SHARD_INDEX=") + shard,
                                  self.toStdString(),
                                  "--gtest_filter=ShardedRunTest.AProcessThatATestStartsSeesNoShardVariables"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (run.output.find("[  PASSED  ] 1 test.") != std::string::npos)
            ++shardsThatRanIt;
    }
    EXPECT_EQ(shardsThatRanIt, 1);
}
} // namespace
