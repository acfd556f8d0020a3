#include "platform/html_body.h"
#include "platform/keys.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    prepareHtmlEngine();
    QApplication app(argc, argv);
    Keys::install();
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    finishTestDatabases();
    // ctest runs the cases in batches (tests/CMakeLists.txt): a batch whose every case skipped
    // itself (nothing to do on this database) is told as skipped, by the code it names.
    const auto* tests = ::testing::UnitTest::GetInstance();
    const int skippedCode = qEnvironmentVariableIntValue("VELTRANE_TEST_ALL_SKIPPED_CODE");
    if (result == 0 && skippedCode && tests->skipped_test_count() > 0 && tests->successful_test_count() == 0)
        result = skippedCode;
    return result;
}
