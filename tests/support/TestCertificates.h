#pragma once

#include "support/FixtureHttpServer.h"

#include <string>

namespace pollinet::test {

// A throwaway certificate authority made when the object is built, with two server
// certificates it signed: one for 127.0.0.1 and localhost, one for another host name. All files
// are PEM, written into the given directory.
class TestCertificates {
public:
    explicit TestCertificates(const std::string& directory);

    const std::string& caFile() const { return caFile_; }
    // TLS for a fixture server that answers as 127.0.0.1 / localhost.
    FixtureTls serverTls() const { return { serverCertificate_, serverKey_ }; }
    // TLS for a fixture server whose certificate names a host that is not the one requested.
    FixtureTls wrongHostTls() const { return { wrongHostCertificate_, wrongHostKey_ }; }

private:
    std::string caFile_;
    std::string serverCertificate_, serverKey_;
    std::string wrongHostCertificate_, wrongHostKey_;
};

} // namespace pollinet::test
