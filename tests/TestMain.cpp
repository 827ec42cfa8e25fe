#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#ifdef GLYCORA_TEST_WIDGETS
#include "doubles/TestDialogs.h"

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

namespace {

void writeError(const char* text)
{
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

// The class that runs, for the crash report and the watchdog, which watches while there is one;
// set before either can need it (lock-free, so the signal handler may read it).
std::atomic<const char*> g_runningClass{nullptr};

// A test caught in a busy loop or a deadlock hears no timer, so a thread of its own watches the
// program. Qt Test writes a log of each class to a pipe that this thread reads: a function begun,
// a row ended, a message are progress, and so is what the test reports. When it ends the
// program the stuck thread may hold any lock: it only writes and exits.
class Watchdog {
public:
    explicit Watchdog(int stallMs) : m_stallMs(stallMs)
    {
        if (::pipe2(m_log, O_CLOEXEC) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
            std::perror("watchdog pipe");
            std::exit(3);
        }
        m_thread = std::thread([this] { watch(); });
    }
    ~Watchdog()
    {
        m_quit = true;
        wake();
        m_thread.join();
        for (int fd : {m_log[0], m_log[1], m_wake[0], m_wake[1]})
            ::close(fd);
    }

    // Where Qt Test may write the log the watchdog reads.
    QByteArray logFile() const { return "/proc/self/fd/" + QByteArray::number(m_log[1]); }

    void start(const char* testClass)
    {
        TestMain::progress();
        g_runningClass.store(testClass);
        wake();
    }
    void stop() { g_runningClass.store(nullptr); }

private:
    void wake()
    {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    }

    void drain(int fd)
    {
        char buffer[4096];
        while (::read(fd, buffer, sizeof buffer) == ssize_t(sizeof buffer)) {}
    }

    void watch()
    {
        for (int fd : {m_log[0], m_wake[0]})
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        while (!m_quit) {
            int timeout = -1;
            if (g_runningClass.load()) {
                const std::int64_t left = TestMain::lastProgressMs() + m_stallMs - TestMain::nowMs();
                if (left <= 0) {
                    report();
                    ::_exit(3);
                }
                timeout = int(std::min<std::int64_t>(left, 1000 * 1000));
            }
            pollfd fds[2] = {{m_log[0], POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, timeout) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                drain(m_log[0]);
                TestMain::progress();
            }
            if (fds[1].revents & POLLIN)
                drain(m_wake[0]);
        }
    }

    void report()
    {
        // The main thread has been stuck in this test for the whole limit, so the names it gives
        // stay valid while we read them.
        const char* testClass = g_runningClass.load();
        const char* function = QTest::currentTestFunction();
        const char* tag = function ? QTest::currentDataTag() : nullptr;
        const QByteArray awaited = TestMain::awaited();
        char text[1024];
        std::snprintf(text, sizeof text,
                      "FAIL!  : %s::%s(%s) made no progress for %d ms%s%s. The test program stops here.\n",
                      testClass ? testClass : "(no test class)", function ? function : "(between tests)",
                      tag ? tag : "", m_stallMs, awaited.isEmpty() ? "" : " while awaiting ",
                      awaited.isEmpty() ? ": a wait without end, a window nobody closes or a loop that never ends"
                                        : awaited.constData());
        writeError(text);
    }

    const int m_stallMs;
    int m_log[2] = {-1, -1};
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "a fatal signal";
    }
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_before[std::size(kFatalSignals)];

// Names the test that crashed, then hands the signal to whoever had it before (the default,
// which ends the program, or a sanitizer's report). Only calls that are safe in a signal handler:
// the crash may have left the allocator's lock taken.
void reportCrash(int signal)
{
    const char* testClass = g_runningClass;
    const char* function = QTest::currentTestFunction();
    writeError("FAIL!  : ");
    writeError(testClass ? testClass : "(no test class)");
    writeError("::");
    writeError(function ? function : "(between tests)");
    writeError("() ended by ");
    writeError(signalName(signal));
    writeError("\n");
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == signal)
            ::sigaction(signal, &g_before[i], nullptr);
    ::raise(signal);
}

// Qt Test's own crash handler, installed again by every qExec of a program that runs several
// classes, calls itself for ever once a later class crashes: the program hangs instead of
// failing. So every qExec runs with -nocrashhandler and this one handler stands in for it, on a
// stack of its own so that a stack overflow is reported too.
void installCrashReport()
{
    static char stack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = sizeof stack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_handler = reportCrash;
    action.sa_flags = SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        ::sigaction(kFatalSignals[i], &action, &g_before[i]);
}

} // namespace

namespace {

void setDefault(const char* name, const char* value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

// The tests see the fonts that install-deps guarantees and no others, with the system's rules
// for them but none of the user's or the administrator's: a desktop with its own "Arial", more
// fonts or other hinting must not change a printout or a picture the tests compare byte for
// byte. A FONTCONFIG_FILE given from outside stands (and GLYCORA_TEST_FONTS_GIVEN says so).
void useTheGuaranteedFonts(const QTemporaryDir& folder)
{
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE")) {
        qputenv("GLYCORA_TEST_FONTS_GIVEN", "1");
        return;
    }
    if (!folder.isValid())
        return;
    QStringList dirs;
    for (const char* package : {"fonts/truetype/liberation2", "fonts/truetype/dejavu"}) {
        const QString dir = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String(package),
                                                   QStandardPaths::LocateDirectory);
        if (!dir.isEmpty())
            dirs << dir;
    }
    if (dirs.isEmpty())
        return; // not a Debian layout: the fonts as they are
    QByteArray config =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
    for (const QString& dir : dirs)
        config += "  <dir>" + dir.toHtmlEscaped().toUtf8() + "</dir>\n";
    config += "  <cachedir>/var/cache/fontconfig</cachedir>\n  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n";
    const QDir rules(QStringLiteral("/etc/fonts/conf.d"));
    for (const QString& name : rules.entryList({QStringLiteral("*.conf")}, QDir::Files | QDir::Readable, QDir::Name))
        if (name != QLatin1String("50-user.conf") && name != QLatin1String("51-local.conf"))
            config +=
                "  <include ignore_missing=\"yes\">" + rules.filePath(name).toHtmlEscaped().toUtf8() + "</include>\n";
    config += "</fontconfig>\n";
    QFile file(folder.filePath(QStringLiteral("fonts.conf")));
    if (file.open(QIODevice::WriteOnly) && file.write(config) == config.size() && file.flush())
        qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
}

} // namespace

namespace {

// Qt Test writes its log to standard output unless told otherwise; told to write the watchdog's
// log too, it writes only where it is told, so standard output is asked for again, in the
// format that was asked for.
std::vector<QByteArray> logArguments(const std::vector<char*>& args, const QByteArray& watchdogLog)
{
    static const char* const kFormats[] = {"txt", "csv", "junitxml", "xml", "lightxml", "teamcity", "tap"};
    bool toFile = false;
    QByteArray format = "txt";
    for (size_t i = 1; i < args.size(); ++i) {
        if (qstrcmp(args[i], "-o") == 0)
            toFile = true;
        for (const char* f : kFormats)
            if (args[i][0] == '-' && qstrcmp(args[i] + 1, f) == 0)
                format = f;
    }
    std::vector<QByteArray> added{"-o", watchdogLog + ",lightxml"};
    if (!toFile) {
        added.push_back("-o");
        added.push_back("-," + format);
    }
    return added;
}

} // namespace

// "tst_gui_core StartTest" runs that class alone, "tst_gui_core StartTest secondStartIsRefused"
// one of its functions; further arguments go to Qt Test as they stand.
int main(int argc, char** argv)
{
    // Our watchdog measures the time since a test's last progress; Qt Test's own the length of
    // each function, so it is set out of reach.
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(std::numeric_limits<int>::max()));
    // Qt Test's debugger report forks gdb; after a heap corruption the fork waits for the
    // allocator's lock for ever. QTEST_DISABLE_STACK_DUMP=0 asks for the report again.
    setDefault("QTEST_DISABLE_STACK_DUMP", "1");
    bool ok = false;
    const int stallMs = qEnvironmentVariableIntValue("GLYCORA_TEST_STALL_MS", &ok);
    if (ok && stallMs > 0)
        TestMain::setStallMs(stallMs);
    installCrashReport();
    const QTemporaryDir fontFolder;
    useTheGuaranteedFonts(fontFolder);

    TestApplication app(argc, argv);
#ifdef GLYCORA_TEST_WIDGETS
    // A dialog no test scripted fails that test instead of waiting for a user.
    static UnscriptedDialogs unscripted;
    Dialogs::install(&unscripted);
#endif
    const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
    static char noCrashHandler[] = "-nocrashhandler";
    bool found = false;
    int failed = 0;
    Watchdog watchdog(TestMain::stallMs());
    for (const auto& make : TestMain::registry()) {
        const auto test = make();
        const char* name = test->metaObject()->className();
        std::vector<char*> args(argv, argv + argc);
        if (only) {
            if (qstrcmp(name, only) != 0)
                continue;
            found = true;
            args.erase(args.begin() + 1);
        }
        std::vector<QByteArray> added = logArguments(args, watchdog.logFile());
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            args.insert(args.begin() + 1, it->data());
        args.insert(args.begin() + 1, noCrashHandler);
        watchdog.start(name);
        // Qt Test reports an exception that leaves a test function, then throws it on: caught
        // here, it fails the class instead of ending the program.
        try {
            failed += QTest::qExec(test.get(), int(args.size()), args.data());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "FAIL!  : %s: \"%s\" was thrown and not caught; its later tests did not run.\n", name,
                         e.what());
            ++failed;
        } catch (...) {
            std::fprintf(stderr, "FAIL!  : %s: an exception was thrown and not caught; its later tests did not run.\n",
                         name);
            ++failed;
        }
        watchdog.stop();
    }
    if (only && !found) {
        qWarning("No test class %s in this program", only);
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
