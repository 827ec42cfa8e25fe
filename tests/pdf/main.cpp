#include <QGuiApplication>

int runDocumentTests(int argc, char** argv);
int runDrawingTests(int argc, char** argv);

int main(int argc, char** argv)
{
    // QImage and the picture adapter need a GUI application; the platform is offscreen under ctest.
    QGuiApplication app(argc, argv);
    int failures = runDocumentTests(argc, argv);
    failures += runDrawingTests(argc, argv);
    return failures;
}
