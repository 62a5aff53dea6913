#include "ui/window_helpers.h"

#include <QWidget>

#include <gtest/gtest.h>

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
