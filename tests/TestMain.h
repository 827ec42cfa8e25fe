#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Every test folder builds one executable from its test classes and TestMain.cpp;
// each class registers itself with GLYCORA_TEST and runs in turn.
namespace TestMain {

using Factory = std::function<std::unique_ptr<QObject>()>;

std::vector<Factory>& registry();

struct Register {
    explicit Register(Factory make) { registry().push_back(std::move(make)); }
};

// Bounds a call that blocks the test's own thread, where no timer can fire (a destructor that
// joins a thread, say): when it has not returned within the bound, the program stops with a
// failure that names the test and what it waited for.
class BlockingBound {
public:
    BlockingBound(const char* what, int seconds);
    ~BlockingBound();
    BlockingBound(const BlockingBound&) = delete;
    BlockingBound& operator=(const BlockingBound&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace TestMain

#define GLYCORA_TEST(Class)                                                                                            \
    static const TestMain::Register glycoraTestRegister_##Class([] { return std::unique_ptr<QObject>(new Class); });
