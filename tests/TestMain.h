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

} // namespace TestMain

#define GLYCORA_TEST(Class) \
    static const TestMain::Register glycoraTestRegister_##Class([] { return std::unique_ptr<QObject>(new Class); });
