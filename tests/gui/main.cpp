// Runs the Qt Test class named by the first argument (all of them without one); the remaining
// arguments go to Qt Test, as in: test_gui ResultsWindow -v2 saving_in_utf8_and_unicode
#include "GuiTestRegistry.h"

#include "core/transport/TransportLibrary.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <vector>

namespace pollinet::test {

std::map<std::string, GuiTestFactory>& guiTests()
{
    static std::map<std::string, GuiTestFactory> tests;
    return tests;
}

} // namespace pollinet::test

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    pollinet::initHttpTransports();

    auto& tests = pollinet::test::guiTests();
    std::vector<char*> arguments { argv[0] };
    std::string only;
    if (argc > 1 && argv[1][0] != '-') {
        only = argv[1];
        if (!tests.count(only)) {
            std::fprintf(stderr, "no test class %s\n", only.c_str());
            return 2;
        }
    }
    for (int i = only.empty() ? 1 : 2; i < argc; ++i)
        arguments.push_back(argv[i]);

    int failures = 0;
    for (auto& [name, make] : tests) {
        if (!only.empty() && name != only)
            continue;
        std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), static_cast<int>(arguments.size()), arguments.data());
    }
    return failures == 0 ? 0 : 1;
}
