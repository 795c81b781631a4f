#include "AppIdentity.h"

#include <gtest/gtest.h>

TEST(AppIdentity, FallsBackToTheFixedIdentifier)
{
    EXPECT_EQ(kestrov::mainBundleIdentifier(), u"com.orvane.Kestrov");
}
