#include "core/platform/dllcollatehandler.h"

#include <gtest/gtest.h>

TEST(DllCollateHandler, MissingPluginMeansNoHandler)
{
    EXPECT_EQ(TDllCollateHandler::CreateFromFolder("/nonexistent-folder"), nullptr);
    EXPECT_EQ(TDllCollateHandler::Create(), nullptr);
}
