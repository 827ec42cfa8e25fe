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

// "tst_gui_core StartTest" runs that class alone, "tst_gui_core StartTest secondStartIsRefused"
// one of its functions; further arguments go to Qt Test as they stand.
int main(int argc, char** argv)
{
    TestApplication app(argc, argv);
    const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
    std::vector<char*> args(argv, argv + argc);
    bool found = false;
    int failed = 0;
    for (const auto& make : TestMain::registry()) {
        const auto test = make();
        if (only) {
            if (qstrcmp(test->metaObject()->className(), only) != 0)
                continue;
            found = true;
            args.erase(args.begin() + 1);
        }
        failed += QTest::qExec(test.get(), int(args.size()), args.data());
        args.assign(argv, argv + argc);
    }
    if (only && !found) {
        qWarning("No test class %s in this program", only);
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
