/*
 * Sets two environment variables before the application object exists, then runs every registered
 * test.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("ZVR_NO_SYSTEM_ACTIONS", "1");
    qputenv("ZVR_LOOPBACK_ONLY", "1");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
