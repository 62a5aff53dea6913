#include "test_util.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    UseEnglishMessages();
    QCoreApplication app(argc, argv);
    // These tests run as a user whose decimal mark is a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    GuardAgainstPowerOff();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
