/*
 * Tests the settings stores against a fresh database. Theme, branding and technician give defaults
 * when nothing is stored, store what they save in the settings table, and fail on stored values
 * they cannot read. The fixture opens the connection in SetUp and reaches the settings table
 * straight through SqliteFile, so a test can plant raw values, even ones no store would write, and
 * see what load or read makes of them. The technician tests also check that saving a technician
 * gives an author to sheets that have none, while reading does not.
 */
#include "core/storage/app_database.h"
#include "core/storage/settings/branding_store.h"
#include "core/storage/settings/technician_repository.h"
#include "core/storage/settings/theme_store.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { awaitTask(openedConnection()); }

    // INSERT OR REPLACE keeps one row per key, so setting the same key again overwrites it. The
    // key and value go into the SQL text as they are, so they must not contain a single quote.
    void setSetting(const char* key, const char* value) {
        file.exec(QStringLiteral("INSERT OR REPLACE INTO settings VALUES ('%1', '%2')")
                      .arg(QString::fromLatin1(key), QString::fromLatin1(value)));
    }
    // Reads a key straight from the table, bypassing the stores under test.
    QString setting(const char* key) {
        return file.scalar(QStringLiteral("SELECT value FROM settings WHERE setting_key = '%1'").arg(QString::fromLatin1(key)));
    }

    SqliteFile file;
};

// With nothing stored, the theme is Light and branding equals a default-constructed value. The
// technician and an unknown key both read as empty optionals.
TEST_F(SettingsTest, FreshDatabaseDefaults) {
    EXPECT_EQ(awaitTask(ThemeStore().load()), ThemeMode::Light);
    EXPECT_EQ(awaitTask(BrandingStore().load()), BrandingSettings());
    EXPECT_FALSE(awaitTask(TechnicianRepository().read()));
    EXPECT_FALSE(awaitTask(SettingsRepository().read(QStringLiteral("missing"))));
}

// Only the exact lowercase "dark" gives Dark; other casings, another word and the empty string all
// read as Light. The last check shows that save replaces the theme row instead of adding a second
// one.
TEST_F(SettingsTest, ThemeIsDarkOnlyForExactlyDark) {
    const struct {
        const char* stored;
        ThemeMode mode;
    } cases[] = {{"dark", ThemeMode::Dark}, {"light", ThemeMode::Light}, {"Dark", ThemeMode::Light},
                 {"DARK", ThemeMode::Light}, {"scuro", ThemeMode::Light}, {"", ThemeMode::Light}};
    for (const auto& c : cases) {
        setSetting("theme_mode", c.stored);
        EXPECT_EQ(awaitTask(ThemeStore().load()), c.mode) << c.stored;
    }
    awaitTask(ThemeStore().save(ThemeMode::Dark));
    EXPECT_EQ(setting("theme_mode"), QStringLiteral("dark"));
    awaitTask(ThemeStore().save(ThemeMode::Light));
    EXPECT_EQ(setting("theme_mode"), QStringLiteral("light"));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM settings WHERE setting_key = 'theme_mode'")), QStringLiteral("1"));
}

// The organisation is trimmed before it is stored, and with no logo the stored logo reads back as
// an empty string.
TEST_F(SettingsTest, BrandingIsTrimmedAndTheLogoKeptAsBase64) {
    awaitTask(BrandingStore().save(BrandingSettings(QStringLiteral("  Arcieri Roma  "), std::nullopt)));
    EXPECT_EQ(setting("branding_organization"), QStringLiteral("Arcieri Roma"));
    EXPECT_EQ(setting("branding_logo"), QString());
    EXPECT_EQ(awaitTask(BrandingStore().load()), BrandingSettings(QStringLiteral("Arcieri Roma"), std::nullopt));

    // The eight-byte PNG signature holds CR, LF and bytes above 0x7F, so the base64 round trip
    // must carry non-text bytes intact.
    const QByteArray logo("\x89PNG\r\n\x1a\n", 8);
    awaitTask(BrandingStore().save(BrandingSettings(QStringLiteral("A"), logo)));
    EXPECT_EQ(setting("branding_logo"), QString::fromLatin1(logo.toBase64()));
    EXPECT_EQ(awaitTask(BrandingStore().load()).logoBytes(), logo);

    // Text that is not valid base64 makes load fail with an error rather than return empty logo
    // bytes.
    setSetting("branding_logo", "non è base64!");
    EXPECT_EQ(errorOf(BrandingStore().load()), QStringLiteral("Logo memorizzato non valido"));
}

// A blob fails even when its bytes spell a valid mode: the store accepts only a text value, and
// its error names the key.
TEST_F(SettingsTest, SettingThatIsNotTextFailsToRead) {
    file.exec(QStringLiteral("INSERT INTO settings VALUES ('theme_mode', X'6461726B')")); // "dark" as bytes
    EXPECT_EQ(errorOf(ThemeStore().load()), QStringLiteral("Impostazione non valida: theme_mode"));
}

TEST_F(SettingsTest, TechnicianIsStoredTrimmedAndAuthorsSheetsWithoutAuthor) {
    // Four author cases: both names empty, only the last name, both names a single space, and a
    // real author.
    file.exec(QStringLiteral(R"(
        INSERT INTO athlete_sheets (id, created_at, updated_at, author_first_name, author_last_name) VALUES
            ('none', 't', 't', '', ''),
            ('lastOnly', 't', 't', '', 'Verdi'),
            ('spaces', 't', 't', ' ', ' '),
            ('own', 't', 't', 'Luca', 'Neri');
    )"));
    awaitTask(TechnicianRepository().save({QStringLiteral(" Anna "), QStringLiteral(" Bianchi ")}));
    EXPECT_EQ(setting("technician_first_name"), QStringLiteral("Anna"));
    EXPECT_EQ(setting("technician_last_name"), QStringLiteral("Bianchi"));
    // Only 'none', with both names exactly empty, took the technician; a sheet with just a last
    // name or with spaces keeps what it had.
    EXPECT_EQ(file.rows(QStringLiteral("SELECT id, author_first_name, author_last_name FROM athlete_sheets ORDER BY id")),
              (QStringList{"lastOnly||Verdi", "none|Anna|Bianchi", "own|Luca|Neri", "spaces| | "}));

    // Sheets that still lack an author get one when the start asks for it, not by reading.
    file.exec(QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('later', 't', 't')"));
    // Reading returns the saved, trimmed technician and leaves 'later' without an author.
    const auto technician = awaitTask(TechnicianRepository().read());
    EXPECT_EQ(technician, (Technician{QStringLiteral("Anna"), QStringLiteral("Bianchi")}));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT author_last_name FROM athlete_sheets WHERE id = 'later'")), QString());
    // attributeLegacySheets gives the technician to the sheets still without an author, here
    // 'later'.
    awaitTask(TechnicianRepository().attributeLegacySheets(*technician));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT author_last_name FROM athlete_sheets WHERE id = 'later'")),
              QStringLiteral("Bianchi"));
}

// A first name alone, or a last name of only spaces, counts as no technician. The last check shows
// that the authorless sheet stays empty.
TEST_F(SettingsTest, IncompleteTechnicianReadsAsNoneAndAttributesNothing) {
    file.exec(QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('none', 't', 't')"));
    setSetting("technician_first_name", "Anna");
    EXPECT_FALSE(awaitTask(TechnicianRepository().read()));
    setSetting("technician_last_name", "   ");
    EXPECT_FALSE(awaitTask(TechnicianRepository().read()));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT author_first_name || author_last_name FROM athlete_sheets")), QString());
}

// title() trims the organisation and joins it to the program name with " - ", or gives the name
// alone when the trimmed text is empty. copyWith replaces only the parts it is given; std::nullopt
// or a missing argument keeps the current value.
TEST(BrandingSettingsTest, TitleAndCopyWith) {
    EXPECT_EQ(BrandingSettings(QStringLiteral("  Arcieri  "), std::nullopt).title(), QStringLiteral("Deduvere - Arcieri"));
    EXPECT_EQ(BrandingSettings(QStringLiteral("   "), std::nullopt).title(), QStringLiteral("Deduvere"));
    EXPECT_EQ(BrandingSettings().title(), QStringLiteral("Deduvere"));

    const BrandingSettings base(QStringLiteral("A"), QByteArray("logo"));
    EXPECT_EQ(base.copyWith(QStringLiteral("B")), BrandingSettings(QStringLiteral("B"), QByteArray("logo")));
    EXPECT_EQ(base.copyWith(std::nullopt, QByteArray("new")), BrandingSettings(QStringLiteral("A"), QByteArray("new")));
    EXPECT_EQ(base.copyWith(), base);
}

} // namespace
