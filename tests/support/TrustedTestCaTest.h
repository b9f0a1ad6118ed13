#pragma once

#include "core/transport/TransportLibrary.h"
#include "support/ScopedTrustedRoots.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

namespace pollinet::test {

// Tests of HTTPS calls to fixture servers whose certificates a throwaway CA signed, the only one
// the transports trust while a test runs.
class TrustedTestCaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initHttpTransports(); }

    TempDir directory;
    TestCertificates certificates { directory.path() };
    ScopedTrustedRoots trust { "CURL_CA_BUNDLE", certificates.caFile() };
};

} // namespace pollinet::test
