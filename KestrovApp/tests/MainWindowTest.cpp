#include "shell/MainWindow.h"

#include <gtest/gtest.h>

TEST(UiMainWindow, OpensWithItsTitleAndSizes)
{
    kestrov::MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u"OrivDanth");
    EXPECT_EQ(window.minimumSize(), QSize(1080, 700));
    EXPECT_EQ(window.size(), QSize(1180, 780));
}
