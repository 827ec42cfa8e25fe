/*
 * Runs the three test classes in turn under one QApplication, each object living only for its own
 * run, and returns nonzero if tests failed.
 */
#include "ControlsTests.h"

#include <QApplication>
#include <QTest>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    {
        GridModelTest test;
        failed |= QTest::qExec(&test, argc, argv);
    }
    {
        GridTest test;
        failed |= QTest::qExec(&test, argc, argv);
    }
    {
        TextBoxTest test;
        failed |= QTest::qExec(&test, argc, argv);
    }
    return failed;
}
