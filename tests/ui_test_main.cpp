#include "test_util.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    UseEnglishMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Previews start ffplay; here it plays without a window or a sound card.
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    EnsureUtf8CType();
    GuardAgainstPowerOff();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
