#include "TestMain.h"

#include <QTest>

#ifdef GLYCORA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

std::vector<TestMain::Factory>& TestMain::registry()
{
    static std::vector<Factory> tests;
    return tests;
}

int main(int argc, char** argv)
{
    TestApplication app(argc, argv);
    int failed = 0;
    for (const auto& make : TestMain::registry()) {
        const auto test = make();
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
