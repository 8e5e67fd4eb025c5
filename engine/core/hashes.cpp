/*
 * Hashes a byte string in one call to OpenSSL's EVP layer and spells the digest as hex. The public
 * functions differ only in the algorithm and name they hand to the shared helper.
 */
#include "engine/core/hashes.h"

#include <openssl/evp.h>

#include "engine/core/log.h"

namespace engine {

namespace {
std::string digest_hex(std::string_view data, const EVP_MD* algorithm, const char* name) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failure gives an empty string, which no successful digest does, so callers can test for
    // it.
    if (algorithm == nullptr || EVP_Digest(data.data(), data.size(), digest, &length, algorithm, nullptr) != 1) {
        log_error(std::string(name) + " digest is not available from the crypto library.");
        return "";
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(HEX[digest[i] >> 4]);
        hex.push_back(HEX[digest[i] & 0xf]);
    }
    return hex;
}
}  // namespace

std::string md5_hex(std::string_view data) { return digest_hex(data, EVP_md5(), "MD5"); }

std::string sha256_hex(std::string_view data) { return digest_hex(data, EVP_sha256(), "SHA-256"); }

}  // namespace engine
