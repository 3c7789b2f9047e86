/*
 * Checks that the collation plug-in is found and that string comparison follows the sign of its
 * answer.
 */
#include "core/platform/dllcollatehandler.h"
#include "core/platform/string.h"

#include <gtest/gtest.h>

TEST(DllCollateHandler, LoadsFromTheProgramFolderOnly)
{
    // A folder without the plug-in gives a null handler.
    EXPECT_EQ(TDllCollateHandler::CreateFromFolder("/nonexistent-folder"), nullptr);
    const auto handler = TDllCollateHandler::Create();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->Compare("b", "a"), 256);
}

TEST(DllCollateHandler, OnlyTheSignOfItsAnswerCounts)
{
    // The test plug-in answers +-256 here, whose low byte is 0.
    EXPECT_TRUE(TString("b") > TString("a"));
    EXPECT_TRUE(TString("a") < TString("b"));
    EXPECT_FALSE(TString("a") == TString("b"));
    // Whatever size the plug-in's answer has, Compare reduces it to -1 here.
    EXPECT_EQ(TString("abc").Compare(TString("abd")), -1);
    EXPECT_TRUE(TString("same") == TString("same"));
}
