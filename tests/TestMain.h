#pragma once

#include "TestProgress.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Every test folder builds one executable from its test classes and TestMain.cpp;
// each class registers itself with GLYCORA_TEST and runs in turn.
// A test program fails, it does not hang, and it does not fail for being slow: a watchdog ends
// it when a test has made no progress for a minute (TestProgress.h).
namespace TestMain {

using Factory = std::function<std::unique_ptr<QObject>()>;

std::vector<Factory>& registry();

struct Register {
    explicit Register(Factory make) { registry().push_back(std::move(make)); }
};

} // namespace TestMain

#define GLYCORA_TEST(Class)                                                                                            \
    static const TestMain::Register glycoraTestRegister_##Class([] { return std::unique_ptr<QObject>(new Class); });
