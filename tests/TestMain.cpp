#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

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

// How long a test may run before it counts as hung: the slowest function takes a few seconds.
// Qt Test's watchdog ends a test function after its limit (QTEST_FUNCTION_TIMEOUT), ours a whole
// class, whose initTestCase and cleanupTestCase Qt Test's does not watch (GLYCORA_TEST_CLASS_TIMEOUT);
// both in milliseconds, for a run under a slow checker.
constexpr int kFunctionMs = 60 * 1000;
constexpr int kClassMs = 120 * 1000;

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

// A test caught in a busy loop or a deadlock hears no timer, so a thread of its own watches each
// class. When it ends the program the stuck thread may hold any lock: it only writes and exits.
class ClassWatchdog {
public:
    explicit ClassWatchdog(int limitMs) : m_limitMs(limitMs), m_thread([this] { watch(); }) {}
    ~ClassWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void start(const char* testClass)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_class = testClass;
            m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_limitMs);
        }
        m_wake.notify_one();
    }

    void stop()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_class = nullptr;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            if (!m_class) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_deadline) != std::cv_status::timeout || !m_class
                || std::chrono::steady_clock::now() < m_deadline)
                continue;
            // The main thread is stuck in this function, so its name stays valid while we read it.
            const char* function = QTest::currentTestFunction();
            char text[512];
            std::snprintf(text, sizeof text,
                          "FAIL!  : %s::%s() still ran when its class reached %d ms: a wait without a bound, a "
                          "window nobody closes or a loop that never ends. The test program stops here.\n",
                          m_class, function ? function : "(between tests)", m_limitMs);
            writeError(text);
            ::_exit(3);
        }
    }

    const int m_limitMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const char* m_class = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_quit = false;
    std::thread m_thread; // last: starts when the rest is ready
};

// The class that runs, for the crash report; set before the report can need it.
const char* volatile g_runningClass = nullptr;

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

struct TestMain::BlockingBound::Watch {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    std::thread thread;
};

TestMain::BlockingBound::BlockingBound(const char* what, int seconds) : m_watch(std::make_unique<Watch>())
{
    const char* function = QTest::currentTestFunction();
    char text[512];
    std::snprintf(text, sizeof text, "FAIL!  : %s::%s() %s did not return within %d s. The test program stops here.\n",
                  g_runningClass ? g_runningClass : "(no test class)", function ? function : "(between tests)", what,
                  seconds);
    Watch* watch = m_watch.get();
    watch->thread = std::thread([watch, seconds, message = std::string(text)] {
        std::unique_lock<std::mutex> lock(watch->mutex);
        if (watch->returned.wait_for(lock, std::chrono::seconds(seconds), [watch] { return watch->done; }))
            return;
        writeError(message.c_str());
        ::_exit(3);
    });
}

TestMain::BlockingBound::~BlockingBound()
{
    {
        const std::lock_guard<std::mutex> lock(m_watch->mutex);
        m_watch->done = true;
    }
    m_watch->returned.notify_one();
    m_watch->thread.join();
}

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

// "tst_gui_core StartTest" runs that class alone, "tst_gui_core StartTest secondStartIsRefused"
// one of its functions; further arguments go to Qt Test as they stand.
int main(int argc, char** argv)
{
    // Qt Test's debugger report forks gdb; after a heap corruption the fork waits for the
    // allocator's lock for ever. QTEST_DISABLE_STACK_DUMP=0 asks for the report again.
    setDefault("QTEST_DISABLE_STACK_DUMP", "1");
    setDefault("QTEST_FUNCTION_TIMEOUT", QByteArray::number(kFunctionMs).constData());
    bool ok = false;
    const int classMs = qEnvironmentVariableIntValue("GLYCORA_TEST_CLASS_TIMEOUT", &ok);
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
    ClassWatchdog watchdog(ok && classMs > 0 ? classMs : kClassMs);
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
        args.insert(args.begin() + 1, noCrashHandler);
        g_runningClass = name;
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
        g_runningClass = nullptr;
    }
    if (only && !found) {
        qWarning("No test class %s in this program", only);
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
