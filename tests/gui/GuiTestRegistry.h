#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pollinet::test {

using GuiTestFactory = std::function<std::unique_ptr<QObject>()>;

// Qt Test classes by name; main runs the one named on its command line, or all of them.
std::map<std::string, GuiTestFactory>& guiTests();

// Registers a test class at start-up: static const bool registered = registerGuiTest<X>("Name");
template <typename TestClass> bool registerGuiTest(const char* name)
{
    guiTests()[name] = [] { return std::make_unique<TestClass>(); };
    return true;
}

} // namespace pollinet::test
