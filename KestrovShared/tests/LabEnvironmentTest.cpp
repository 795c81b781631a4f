#include "LabEnvironment.h"

#include <gtest/gtest.h>

using kestrov::testsupport::LabEnvironment;

TEST(LabEnvironment, ParsesTheExportLinesOfTestlabUp)
{
    const auto env = LabEnvironment::parse("export KESTROV_LAB_SSH_PORT=40022\n"
                                           "export KESTROV_LAB_SSH_KEY='/tmp/lab dir/id_ed25519'\n"
                                           "export KESTROV_LAB_NOTE='it'\\''s'\n"
                                           "# a comment\n");
    EXPECT_EQ(env.value("KESTROV_LAB_SSH_PORT"), QStringLiteral("40022"));
    EXPECT_EQ(env.value("KESTROV_LAB_SSH_KEY"), QStringLiteral("/tmp/lab dir/id_ed25519"));
    EXPECT_EQ(env.value("KESTROV_LAB_NOTE"), QStringLiteral("it's"));
    EXPECT_FALSE(env.value("KESTROV_LAB_MISSING"));
}
