#include <QApplication>
#include <gmock/gmock.h>

#if defined(__SANITIZE_ADDRESS__)
// libcups never frees a few names of the PPD cache it builds for each print
// queue that Qt's print support opens, as the print queue tests do. Test
// programs of the program's own folders take the program's list instead
// (foundation/uSingletonObject.cpp), which names it too.
extern "C" __attribute__((weak)) const char *__lsan_default_suppressions()
{
    return "leak:_ppdCacheCreateWithPPD\n";
}
#endif

int main(int argc, char **argv)
{
    // Test discovery runs this program at build time, often without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
