/*
 * Sets English, UTF-8 and a power-off guard, then runs every registered test.
 */
#include "test_util.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    UseEnglishMessages();
    QCoreApplication app(argc, argv);
    EnsureUtf8CType();
    GuardAgainstPowerOff();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
