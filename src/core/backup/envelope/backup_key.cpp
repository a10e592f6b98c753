#include "core/backup/envelope/backup_key.h"

#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

namespace deduvere {

namespace {

constexpr quint64 memoryLimit = quint64(1) << 30;
// scrypt's time grows with N·r·p; eight times the default's is about eight seconds here.
constexpr quint64 workLimit = 8 * (quint64(1) << defaultKdfParameters.log2N) * defaultKdfParameters.r *
                              defaultKdfParameters.p;

} // namespace

bool withinReadingLimits(const KdfParameters& parameters) {
    if (parameters.log2N < 1 || parameters.log2N > 24 || parameters.r < 1 || parameters.r > 64 ||
        parameters.p < 1 || parameters.p > 16)
        return false;
    const quint64 n = quint64(1) << parameters.log2N;
    return 128 * parameters.r * n <= memoryLimit && n * parameters.r * parameters.p <= workLimit;
}

std::optional<SecretBytes> deriveBackupKey(const SecretBytes& password, QByteArrayView salt,
                                           const KdfParameters& parameters) {
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "SCRYPT", nullptr);
    EVP_KDF_CTX* context = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
    EVP_KDF_free(kdf);
    if (!context)
        return std::nullopt;
    uint64_t n = uint64_t(1) << parameters.log2N;
    uint32_t r = parameters.r;
    uint32_t p = parameters.p;
    // OpenSSL counts the memory of all p lanes and the work buffer beside 128·r·N.
    uint64_t maxMemory = 2 * memoryLimit;
    // A password of no bytes still needs a valid pointer.
    unsigned char none = 0;
    void* passwordBytes = password.size() > 0 ? const_cast<unsigned char*>(password.data()) : &none;
    const OSSL_PARAM settings[] = {OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, passwordBytes,
                                                                     static_cast<size_t>(password.size())),
                                   OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT,
                                                                     const_cast<char*>(salt.data()),
                                                                     static_cast<size_t>(salt.size())),
                                   OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
                                   OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
                                   OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
                                   OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxMemory),
                                   OSSL_PARAM_construct_end()};
    SecretBytes key(backupKeySize);
    const bool derived = EVP_KDF_derive(context, key.data(), static_cast<size_t>(key.size()), settings) == 1;
    // Freeing the context wipes the copy of the password it holds.
    EVP_KDF_CTX_free(context);
    if (!derived)
        return std::nullopt;
    return key;
}

} // namespace deduvere
