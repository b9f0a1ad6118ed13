/*
 * Makes a throwaway certificate authority and two server certificates signed by it, and writes
 * them as PEM files for TLS tests. The constructor creates the authority first, because its
 * certificate and key sign both others. Each certificate is assembled completely, then signed,
 * then written. The authority's own key is not written to disk and is freed when the constructor
 * ends.
 */
#include "support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace pollinet::test {

namespace {

// The deleters let unique_ptr free the OpenSSL objects also when check throws halfway.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

// Turns a failed OpenSSL or file call into an exception, so a test stops at the cause and not at a
// later handshake.
void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificates: ") + what);
}

Key newKey()
{
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(key != nullptr, "key generation failed");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context tells computed values such as "hash" and "keyid:always" which certificates to
    // take the key identifiers from.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "bad extension");
    // X509_add_ext stores a copy, so the extension made here still has to be freed. The position
    // -1 appends it.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Signed by issuer (itself when issuer is null), valid from an hour ago for a day.
Certificate newCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
    bool authority, const char* alternativeNames)
{
    Certificate certificate(X509_new());
    X509* cert = certificate.get();
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit (0xFF becomes 0x7F) keeps the serial within 16 bytes in DER, where a
    // leading 1 bit would need an extra zero byte to stay positive.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert));
    BN_free(number);
    // Both offsets count from now: one hour back and 24 hours ahead, a span of 25 hours. The early
    // start tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
        reinterpret_cast<const unsigned char*>("Pollinet tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : cert;
    // For the self-signed authority signer is cert itself, so its subject entries must be complete
    // before they are copied as the issuer name.
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    if (authority) {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert, signer, NID_subject_alt_name, alternativeNames);
    }
    // Must come before the authority identifier: a self-signed certificate is its own issuer, and
    // "keyid:always" reads the identifier added here.
    addExtension(cert, signer, NID_subject_key_identifier, "hash");
    addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    // Signing comes last because the signature covers all the fields above; a later change would
    // invalidate it. Without an issuer key the certificate signs itself.
    check(X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return certificate;
}

void writePem(const std::string& path, X509* certificate, EVP_PKEY* key)
{
    // The file is closed on leaving the function, also when a check below throws; a null pointer
    // from fopen is not passed to fclose.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "w"), &std::fclose);
    check(file != nullptr, "cannot write a file");
    if (certificate)
        check(PEM_write_X509(file.get(), certificate) == 1, "cannot write a certificate");
    // No cipher or passphrase is given, so the key is stored unencrypted and a server can load it
    // without a prompt.
    if (key)
        check(PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
            "cannot write a key");
}

} // namespace

TestCertificates::TestCertificates(const std::string& directory)
    : caFile_(directory + "/ca.pem")
    , serverCertificate_(directory + "/server.pem")
    , serverKey_(directory + "/server.key")
    , wrongHostCertificate_(directory + "/wrong-host.pem")
    , wrongHostKey_(directory + "/wrong-host.key")
{
    Key caKey = newKey();
    Certificate ca = newCertificate("Pollinet test CA", caKey.get(), nullptr, nullptr, true, "");
    writePem(caFile_, ca.get(), nullptr);

    Key serverKey = newKey();
    Certificate server = newCertificate(
        "127.0.0.1", serverKey.get(), ca.get(), caKey.get(), false, "IP:127.0.0.1,DNS:localhost");
    writePem(serverCertificate_, server.get(), nullptr);
    writePem(serverKey_, nullptr, serverKey.get());

    // Signed by the same authority as the server certificate, so its chain verifies and only the
    // host name fails to match 127.0.0.1.
    Key wrongKey = newKey();
    Certificate wrong = newCertificate("wrong.pollinet.invalid", wrongKey.get(), ca.get(),
        caKey.get(), false, "DNS:wrong.pollinet.invalid");
    writePem(wrongHostCertificate_, wrong.get(), nullptr);
    writePem(wrongHostKey_, nullptr, wrongKey.get());
}

} // namespace pollinet::test
