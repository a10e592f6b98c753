/*
 * Builds and reads the password-protected envelope. ProtectedBackupKey writes or parses the header
 * and derives the key with scrypt, and ChunkCipher seals one chunk at a time with AES-256-GCM. The
 * stream encryptor and decryptor cut a payload into chunks and walk the records of a body of known
 * length. Both directions give the cipher the chunk number and a last-chunk flag for the nonce,
 * and the whole header as associated data, so a record that is reordered, dropped, appended or
 * placed under another header fails its tag. encryptPayload and decryptPayload chain these steps
 * over whole buffers.
 */
#include "core/backup/envelope/protected_backup_codec.h"

#include <QtEndian>
#include <cstring>
#include <openssl/evp.h>
#include <openssl/rand.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

using namespace protected_backup;

constexpr char magic[] = {0x43, 0x52, 0x56, 0x02};
constexpr qsizetype magicSize = 4;
// Header layout: magic at 0, log2N at 4, r at 5, p at 9, salt at 13 to 28, nonce prefix at 29 to
// 35.
constexpr qsizetype parametersAt = 4; // log2N (1 byte), r and p (4 bytes each, big-endian)
constexpr qsizetype saltAt = 13;
constexpr qsizetype prefixAt = saltAt + saltSize;
static_assert(prefixAt + prefixSize == headerSize);
constexpr qsizetype nonceSize = 12;

// Reads the three parameters from the positions create writes them to; header must hold at least
// the first 13 bytes.
KdfParameters parametersOf(QByteArrayView header) {
    const auto* bytes = reinterpret_cast<const uchar*>(header.data());
    return {bytes[parametersAt], qFromBigEndian<quint32>(bytes + parametersAt + 1),
            qFromBigEndian<quint32>(bytes + parametersAt + 5)};
}

// Throws rather than returning, so no header is made with an unfilled salt or prefix.
void randomBytes(char* out, qsizetype size) {
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out), static_cast<int>(size)) != 1)
        throw AppError(u"Generatore casuale non disponibile"_s);
}

} // namespace

bool protected_backup::hasMagic(QByteArrayView start) {
    return start.size() >= magicSize && start.first(magicSize) == QByteArrayView(magic, magicSize);
}

WrongPasswordError::WrongPasswordError()
    : FormatError(u"Password errata o backup danneggiato"_s) {}

ProtectedBackupKey::ProtectedBackupKey(QByteArray header, SecretBytes key)
    : header_(std::move(header))
    , key_(std::move(key)) {}

ProtectedBackupKey ProtectedBackupKey::create(const SecretBytes& password, const KdfParameters& parameters) {
    QByteArray header(headerSize, Qt::Uninitialized);
    auto* bytes = reinterpret_cast<uchar*>(header.data());
    std::memcpy(bytes, magic, magicSize);
    bytes[parametersAt] = parameters.log2N;
    qToBigEndian(parameters.r, bytes + parametersAt + 1);
    qToBigEndian(parameters.p, bytes + parametersAt + 5);
    // Salt and nonce prefix lie next to each other, so one call fills all 23 bytes.
    randomBytes(header.data() + saltAt, saltSize + prefixSize);
    // A new header goes through forHeader like one that is read, so writing refuses any parameters
    // that reading would refuse.
    return forHeader(header, password);
}

ProtectedBackupKey ProtectedBackupKey::forHeader(QByteArrayView header, const SecretBytes& password) {
    const KdfParameters parameters = parametersOf(header);
    // Checked before any scrypt work, so values out of range cost nothing; reported as a wrong
    // password because the header is not yet authenticated.
    if (!withinReadingLimits(parameters))
        throw WrongPasswordError();
    std::optional<SecretBytes> key = deriveBackupKey(password, header.sliced(saltAt, saltSize), parameters);
    if (!key)
        throw WrongPasswordError();
    return ProtectedBackupKey(header.toByteArray(), std::move(*key));
}

// Nonce bytes 0 to 6 hold the file's prefix, set once; bytes 7 to 10 hold the chunk number and
// byte 11 the last flag, rewritten for each chunk.
struct ChunkCipher::Context {
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    unsigned char nonce[nonceSize];
    ~Context() { EVP_CIPHER_CTX_free(cipher); }
};

ChunkCipher::ChunkCipher(const ProtectedBackupKey& key)
    : context_(std::make_unique<Context>())
    , key_(key) {
    std::memcpy(context_->nonce, key.header().constData() + prefixAt, prefixSize);
    // The key is set once here; each chunk later changes only the nonce.
    if (!context_->cipher ||
        EVP_CipherInit_ex(context_->cipher, EVP_aes_256_gcm(), nullptr, key.key().data(), nullptr, 1) != 1)
        throw AppError(u"Cifratura AES-256-GCM non disponibile"_s);
}

// Freeing the OpenSSL context wipes the key schedule it holds.
ChunkCipher::~ChunkCipher() = default;

namespace {

// Sets the nonce of a chunk and feeds the header as associated data; false on failure.
bool startChunk(EVP_CIPHER_CTX* cipher, unsigned char* nonce, quint32 index, bool last, int encrypt,
                const QByteArray& header) {
    // Example: chunk 3, not last, gives the prefix, then 00 00 00 03, then 00.
    qToBigEndian(index, nonce + prefixSize);
    nonce[nonceSize - 1] = last ? 1 : 0;
    int written = 0;
    // The update with a null output pointer makes OpenSSL take the header as associated data
    // rather than as text to encrypt.
    return EVP_CipherInit_ex(cipher, nullptr, nullptr, nullptr, nonce, encrypt) == 1 &&
           EVP_CipherUpdate(cipher, nullptr, &written, reinterpret_cast<const uchar*>(header.constData()),
                            static_cast<int>(header.size())) == 1;
}

} // namespace

// out needs room for size + tagSize bytes; GCM writes nothing at Final, so the tag lands right
// after the size bytes of ciphertext.
void ChunkCipher::encrypt(const char* chunk, qsizetype size, quint32 index, bool last, char* out) {
    EVP_CIPHER_CTX* cipher = context_->cipher;
    int written = 0;
    int finished = 0;
    auto* output = reinterpret_cast<uchar*>(out);
    if (!startChunk(cipher, context_->nonce, index, last, 1, key_.header()) ||
        EVP_CipherUpdate(cipher, output, &written, reinterpret_cast<const uchar*>(chunk),
                         static_cast<int>(size)) != 1 ||
        EVP_CipherFinal_ex(cipher, output + written, &finished) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_GET_TAG, tagSize, output + size) != 1)
        throw AppError(u"Cifratura AES-256-GCM non riuscita"_s);
}

void ChunkCipher::decrypt(const char* record, qsizetype size, quint32 index, bool last, char* out) {
    EVP_CIPHER_CTX* cipher = context_->cipher;
    const qsizetype dataSize = size - tagSize;
    int written = 0;
    int finished = 0;
    auto* output = reinterpret_cast<uchar*>(out);
    // A record shorter than a tag is rejected before the cipher is touched. The tag must be set
    // before Final, which is where it is checked.
    if (dataSize < 0 || !startChunk(cipher, context_->nonce, index, last, 0, key_.header()) ||
        EVP_CipherUpdate(cipher, output, &written, reinterpret_cast<const uchar*>(record),
                         static_cast<int>(dataSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_SET_TAG, tagSize, const_cast<char*>(record + dataSize)) !=
            1 ||
        EVP_CipherFinal_ex(cipher, output + written, &finished) != 1) {
        // What was decrypted of a chunk whose tag fails is nobody's to see.
        if (dataSize > 0)
            std::memset(out, 0, static_cast<size_t>(dataSize));
        throw WrongPasswordError();
    }
}

ProtectedStreamEncryptor::ProtectedStreamEncryptor(const ProtectedBackupKey& key)
    : cipher_(key) {}

// A chunk is sealed only once a byte follows it, so that the last chunk is known to be last.
void ProtectedStreamEncryptor::encrypt(QByteArrayView piece, QByteArray& out) {
    qsizetype used = 0;
    if (!pending_.isEmpty()) {
        // Fills the held partial chunk first; if the piece ends inside it, nothing is sealed yet.
        used = std::min(chunkSize - pending_.size(), piece.size());
        pending_.append(piece.first(used));
        if (used == piece.size())
            return;
        // pending_ is now full and at least one byte follows it, so it is sealed as not last.
        encryptChunk(pending_, false, out);
    }
    // Whole chunks straight from the piece, without copying them first.
    for (; piece.size() - used > chunkSize; used += chunkSize)
        encryptChunk(piece.sliced(used, chunkSize), false, out);
    // The rest, 1 to chunkSize bytes, is held, because the strict > keeps a final whole chunk
    // back. Example: a 150000-byte piece with nothing pending seals two 65536-byte chunks and
    // holds 18928 bytes.
    pending_ = piece.sliced(used).toByteArray();
}

void ProtectedStreamEncryptor::finish(QByteArray& out) {
    // The held bytes become the last record even when there are none, so an empty payload still
    // gives one record made of a tag alone.
    encryptChunk(pending_, true, out);
    pending_.clear();
}

void ProtectedStreamEncryptor::encryptChunk(QByteArrayView chunk, bool last, QByteArray& out) {
    const qsizetype at = out.size();
    out.resize(at + chunk.size() + tagSize);
    // index_ numbers the records from 0 in the order they are sealed, the same numbering the
    // decryptor counts.
    cipher_.encrypt(chunk.data(), chunk.size(), index_++, last, out.data() + at);
}

ProtectedStreamDecryptor::ProtectedStreamDecryptor(const ProtectedBackupKey& key, qint64 bodySize)
    : cipher_(key)
    , left_(bodySize) {
    // Accepted lengths: a single tag (empty payload), or whole records with an optional tail
    // longer than a tag. Example: 65552 + 100 passes with tail 100, but 65552 + 16 fails, since a
    // last record never holds an empty chunk after others.
    const qint64 tail = bodySize % recordSize;
    if (bodySize != tagSize && (bodySize < tagSize || (tail != 0 && tail <= tagSize)))
        throw WrongPasswordError();
}

qsizetype ProtectedStreamDecryptor::nextRecordSize() const {
    return static_cast<qsizetype>(std::min<qint64>(left_, recordSize));
}

void ProtectedStreamDecryptor::decrypt(QByteArrayView record, QByteArray& out) {
    const qsizetype at = out.size();
    out.resize(at + record.size() - tagSize);
    try {
        // The last flag comes from the remaining length, so a file cut at a record boundary fails:
        // its new final record was sealed as not last.
        cipher_.decrypt(record.data(), record.size(), index_++, left_ == record.size(), out.data() + at);
    } catch (...) {
        // Drops the space reserved for this chunk, so out keeps only chunks whose tag held.
        out.truncate(at);
        throw;
    }
    left_ -= record.size();
}

QByteArray encryptPayload(QByteArrayView payload, const ProtectedBackupKey& key) {
    // The file begins with the header bytes themselves, the same ones every chunk uses as
    // associated data.
    QByteArray file = key.header();
    ProtectedStreamEncryptor encryptor(key);
    encryptor.encrypt(payload, file);
    encryptor.finish(file);
    return file;
}

QByteArray decryptPayload(QByteArrayView file, const SecretBytes& password) {
    if (file.size() < headerSize || !hasMagic(file))
        throw FormatError(u"File ZAV non valido"_s);
    const ProtectedBackupKey key = ProtectedBackupKey::forHeader(file.first(headerSize), password);
    ProtectedStreamDecryptor decryptor(key, file.size() - headerSize);
    QByteArray payload;
    // The decryptor was built from this same length, so following nextRecordSize never reads past
    // the end of file.
    for (qsizetype at = headerSize; decryptor.nextRecordSize() > 0;) {
        const qsizetype size = decryptor.nextRecordSize();
        decryptor.decrypt(file.sliced(at, size), payload);
        at += size;
    }
    return payload;
}

} // namespace deduvere
