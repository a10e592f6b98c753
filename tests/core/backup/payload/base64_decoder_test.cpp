#include "core/backup/payload/base64_decoder.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace deduvere;

namespace {

TEST(Base64DecoderTest, DecodesEveryPaddingAndRefusesWhatIsNotStrict) {
    const struct {
        const char* text;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"", QByteArray()},
        {"YQ==", QByteArray("a")},
        {"YWI=", QByteArray("ab")},
        {"YWJj", QByteArray("abc")},
        {"AP8A", QByteArray("\x00\xff\x00", 3)},
        {"TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu", QByteArray("Many hands make light work.")},
        {"YQ=", std::nullopt},
        {"Y===", std::nullopt},
        {"====", std::nullopt},
        {"YQ==YQ==", std::nullopt},
        {"@@@@", std::nullopt},
        {"YQ=a", std::nullopt},
        {"YW Jj", std::nullopt},
        {"YWJj\n", std::nullopt},
        {"YW-_", std::nullopt}, // the URL alphabet is not the standard one
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeStrictBase64(c.text), c.bytes) << c.text;
}

TEST(Base64DecoderTest, AgreesWithQtOnEveryLengthAndFindsAStrayByteAnywhere) {
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes.append(static_cast<char>(i * 131 + 7));
    for (qsizetype size = 0; size <= bytes.size(); ++size) {
        const QByteArray text = bytes.first(size).toBase64();
        ASSERT_EQ(decodeStrictBase64(text), bytes.first(size)) << size;
    }
    // Every byte value that is no letter, at every place of a text long enough for the wide path
    // (but for padding put in the last place, which is Base64 again).
    const QByteArray text = bytes.first(120).toBase64();
    for (qsizetype at = 0; at < text.size(); ++at)
        for (int value = 0; value < 256; ++value) {
            const char c = static_cast<char>(value);
            const bool padding = c == '=' && at == text.size() - 1;
            if (padding || QByteArrayView("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").contains(c))
                continue;
            QByteArray changed = text;
            changed[at] = c;
            ASSERT_EQ(decodeStrictBase64(changed), std::nullopt) << "byte " << value << " at " << at;
        }
}

} // namespace
