/*
 * Runs four test groups in turn under one QApplication and merges their results into the exit
 * code.
 */
#include <QApplication>

int runNumbersTest(int argc, char** argv);
int runTextFileTest(int argc, char** argv);
int runModulesTest(int argc, char** argv);
int runFehlerTest(int argc, char** argv);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    // Results are ORed, not summed, so 1 and 1 give 1: nonzero means failure, not a count.
    failed |= runNumbersTest(argc, argv);
    failed |= runTextFileTest(argc, argv);
    failed |= runModulesTest(argc, argv);
    failed |= runFehlerTest(argc, argv);
    return failed;
}
