#include "ui/main_window.h"

#include <gtest/gtest.h>

TEST(MainWindow, OpensWithTheProgramTitleAndSize) {
    TFormMain window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 1.2  [64-bit]"));
    EXPECT_EQ(window.minimumSize(), QSize(600, 400));
    EXPECT_TRUE(window.isVisible());
}

#include "ui/window_helpers.h"

TEST(WindowHelpers, StayOnTopAndMonospaceFont) {
    QWidget window;
    window.show();
    EXPECT_TRUE(SetWindowTopMost(&window, true));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(SetWindowTopMost(&window, false));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const TFontParams font = ChooseMonospaceFont();
    EXPECT_FALSE(font.Name.isEmpty());
    EXPECT_GT(font.Size, 0);
}
