/*
 * ORs the test's result into the exit code, under one QApplication.
 */
#include <QApplication>

int runMessung1Test(int argc, char** argv);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    failed |= runMessung1Test(argc, argv);
    return failed;
}
