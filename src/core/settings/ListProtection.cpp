#include "core/settings/ListProtection.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/FileDescriptor.h"
#include "core/common/FileSystem.h"
#include "core/settings/SettingsFolder.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet {

namespace {

constexpr std::string_view Magic = "PNLPROT1";
constexpr size_t KeySize = 32;
constexpr size_t NonceSize = 12;
constexpr size_t TagSize = 16;

using Key = std::array<unsigned char, KeySize>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void raiseKeyError(const std::string& keyFile, const std::string& reason)
{
    throw Error(
        errorkind::Protection, "Cannot use the list key \"" + keyFile + "\". " + reason + ".");
}

// The key as stored, or nothing when the file is missing. A key that other accounts could read
// or that someone else owns is refused.
std::optional<Key> readKey(const std::string& keyFile)
{
    FileDescriptor file(::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.isOpen()) {
        if (errno == ENOENT)
            return std::nullopt;
        raiseKeyError(keyFile, std::strerror(errno));
    }
    struct stat st { };
    Key key {};
    bool ok = ::fstat(file.get(), &st) == 0
        && ::read(file.get(), key.data(), key.size()) == static_cast<ssize_t>(KeySize);
    if (!ok || st.st_size != static_cast<off_t>(KeySize))
        raiseKeyError(keyFile, "The key file is damaged");
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        raiseKeyError(keyFile, "The key file is readable by other accounts");
    return key;
}

Key createKey(const std::string& keyFile)
{
    std::string folder = parentDirectory(keyFile);
    createDirectories(folder);
    ::chmod(folder.c_str(), 0700);
    Key key {};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        raiseKeyError(keyFile, "No random bytes");
    FileDescriptor file(::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file.isOpen()) {
        if (errno == EEXIST) // made by another instance meanwhile
            return readKey(keyFile).value();
        raiseKeyError(keyFile, std::strerror(errno));
    }
    bool ok = ::write(file.get(), key.data(), key.size()) == static_cast<ssize_t>(KeySize);
    ok = file.close() && ok;
    if (!ok) {
        ::unlink(keyFile.c_str());
        raiseKeyError(keyFile, std::strerror(errno));
    }
    return key;
}

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

ListProtection::ListProtection(std::string keyFile)
    : keyFile_(std::move(keyFile))
{
}

std::string ListProtection::defaultKeyFile(const std::string& company, const std::string& product)
{
    return withTrailingSlash(userDataHome()) + company + "/" + product + "/lists.key";
}

std::string ListProtection::protect(std::string_view plain) const
{
    std::optional<Key> stored = readKey(keyFile_);
    Key key = stored ? *stored : createKey(keyFile_);
    std::string out(Magic);
    // Sized in full before the pointers are taken, since a later resize could move the buffer
    // under them. An empty list gives 8 + 12 + 0 + 16 = 36 bytes.
    out.resize(Magic.size() + NonceSize + plain.size() + TagSize);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + Magic.size());
    auto* cipher = nonce + NonceSize;
    // Every call draws a new nonce, because GCM loses its protection when one repeats under the
    // same key.
    if (RAND_bytes(nonce, NonceSize) != 1)
        raiseKeyError(keyFile_, "No random bytes");
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    // The order of the calls matters, and && stops at the first failure. The null output pointer
    // marks Magic as associated data, and the tag exists only after the final step.
    bool ok = context
        && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1
        && EVP_EncryptUpdate(
               context.get(), nullptr, &length, bytesOf(Magic), static_cast<int>(Magic.size()))
            == 1
        && EVP_EncryptUpdate(
               context.get(), cipher, &length, bytesOf(plain), static_cast<int>(plain.size()))
            == 1
        && EVP_EncryptFinal_ex(context.get(), cipher + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, cipher + plain.size())
            == 1;
    if (!ok)
        raiseKeyError(keyFile_, "Encryption failed");
    return out;
}

bool ListProtection::isProtected(std::string_view bytes)
{
    return bytes.starts_with(Magic);
}

std::string ListProtection::unprotect(std::string_view bytes) const
{
    if (!isProtected(bytes))
        throw Error(errorkind::Protection, "It is not a protected list.");
    // Keeps the offsets below within the data; exactly 36 bytes is a valid size and holds an empty
    // list.
    if (bytes.size() < Magic.size() + NonceSize + TagSize)
        throw Error(errorkind::Protection, "It is damaged: it ends within its protection header.");
    std::optional<Key> key = readKey(keyFile_);
    if (!key)
        throw Error(errorkind::Protection,
            "The list key \"" + keyFile_ + "\" that protects it is missing.");
    const unsigned char* nonce = bytesOf(bytes) + Magic.size();
    std::string_view cipher = bytes.substr(Magic.size() + NonceSize);
    cipher.remove_suffix(TagSize);
    // Copied because EVP_CIPHER_CTX_ctrl takes a pointer to non-const data.
    std::string tag(bytes.substr(bytes.size() - TagSize));
    std::string plain(cipher.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    // The tag must be set before the final step, which compares it; until that succeeds the
    // decrypted text is unverified.
    bool ok = context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1
        && EVP_DecryptUpdate(
               context.get(), nullptr, &length, bytesOf(Magic), static_cast<int>(Magic.size()))
            == 1
        && EVP_DecryptUpdate(
               context.get(), out, &length, bytesOf(cipher), static_cast<int>(cipher.size()))
            == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), out + length, &finalLength) == 1;
    // A wrong key and altered bytes fail the tag check alike, so the message names both, and plain
    // is dropped unreturned.
    if (!ok)
        throw Error(errorkind::Protection,
            "It was protected under another key than \"" + keyFile_ + "\", or it is damaged.");
    return plain;
}

} // namespace pollinet
