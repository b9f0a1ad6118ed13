#include "core/transport/TransportLibrary.h"

#include <gtest/gtest.h>

namespace {

// The transports' library is set up once per test program, as an executable does in main.
class TransportLibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { pollinet::initHttpTransports(); }
};

const auto* const Environment
    = ::testing::AddGlobalTestEnvironment(new TransportLibraryEnvironment);

} // namespace
