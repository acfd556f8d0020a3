#include "platform/html_body.h"
#include "platform/keys.h"
#include "support/db_fixture.h"
#include "support/private_folders.h"
#include <QApplication>
#include <gtest/gtest.h>

namespace {
// A test that moved or unset one of the program's folders leaves the next its own again.
class PrivateFoldersAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { PrivateFolders::restore(); }
};
}

int main(int argc, char** argv)
{
    PrivateFolders::enter();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    prepareHtmlEngine();
    int result = 0;
    {
        QApplication app(argc, argv);
        Keys::install();
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateFoldersAfterEachTest);
        result = RUN_ALL_TESTS();
        finishTestDatabases();
        // ctest runs the cases in batches (tests/CMakeLists.txt): a batch whose every case skipped
        // itself (nothing to do on this database) is told as skipped, by the code it names.
        const auto* tests = ::testing::UnitTest::GetInstance();
        const int skippedCode = qEnvironmentVariableIntValue("VELTRANE_TEST_ALL_SKIPPED_CODE");
        if (result == 0 && skippedCode && tests->skipped_test_count() > 0 && tests->successful_test_count() == 0)
            result = skippedCode;
    }
    PrivateFolders::leave();
    return result;
}
