/*
 * Runs the mail account tests and exits nonzero when any of them fails.
 */
#include "tst_MailAccount.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    {
        TestMailAccount test;
        failed |= QTest::qExec(&test, argc, argv);
    }
    return failed;
}
