#include "ui/main_window.h"

#include <gtest/gtest.h>

TEST(MainWindow, OpensWithTheProgramTitleAndSize) {
    TFormMain window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 1.2  [64-bit]"));
    EXPECT_EQ(window.minimumSize(), QSize(600, 400));
    EXPECT_TRUE(window.isVisible());
}
