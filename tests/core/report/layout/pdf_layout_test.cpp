// The report on what coaches really write, checked by where a PDF reader finds each word.

#include "core/errors.h"
#include "core/report/pdf_components.h"
#include "core/report/pdf_document_theme.h"
#include "core/report/pdf_export_service.h"
#include "core/report/pdf_radar.h"
#include "core/sheet/assessment_definitions.h"
#include "support/await_task.h"
#include "support/poppler.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// A4 less the margins: 38 left and right, 28 above, 32 below.
const QRectF contentArea(38, 28, 595.275590551181 - 76, 841.8897637795275 - 60);

// Builds a sheet created and updated now, holding the given field values; each (id, text) pair of
// notes is assigned to the notes of sheet.a(id).
AthleteSheet sheetWith(FieldMap fields, std::map<QString, QString> notes = {}) {
    const Timestamp now = Timestamp::now();
    AthleteSheet sheet(
        {.id = QStringLiteral("1"), .createdAt = now, .updatedAt = now, .fields = std::move(fields)});
    for (const auto& [id, text] : notes)
        sheet.a(id).notes = text;
    return sheet;
}

// Builds the whole PDF through the export service, with std::nullopt as the second argument, and
// waits for the result.
QByteArray report(AthleteSheet sheet) {
    return awaitTask(PdfExportService().build(sheet, std::nullopt));
}

// Numbered words such as osservazione0 osservazione1, so every word is distinct and can be found
// by its text; words(3) gives three words joined by single spaces.
QString words(int count, const QString& stem = QStringLiteral("osservazione")) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << stem + QString::number(i);
    return list.join(QLatin1Char(' '));
}

// One token of exactly 250 characters with no blank in it: the base is extended by repeated path
// pieces until it reaches 250 and is then cut there, so the layout cannot wrap it at a space.
QString longUrl() {
    QString url = QStringLiteral("https://www.esempio-federazione-arcieri.it/documenti/");
    while (url.size() < 250)
        url += QStringLiteral("cartella-tecnica-");
    return url.left(250);
}

// The watermark stands in the left margin by design.
bool isWatermark(const Word& word) {
    // A word counts as the watermark only if it is that name and lies wholly left of the content
    // area; the same text inside the area is checked like any other word.
    return word.text == QStringLiteral("DEDUVERE") && word.box.right() < contentArea.left();
}

// Boxes are as tall as the font's ascent and descent (1.36 em) while lines are 1.2 em apart, so
// the boxes of two lines touch by a sliver; words overlap when they share more than that.
bool overlap(const QRectF& a, const QRectF& b) {
    // At 8 pt, boxes are 10.88 high while lines are 9.6 apart, so neighbouring lines share a strip
    // of 1.28, below the threshold of 2.176, and do not count. Requiring a width above 0.5 ignores
    // boxes that merely touch side by side.
    const QRectF common = a.intersected(b);
    return common.width() > 0.5 && common.height() > 0.2 * std::min(a.height(), b.height());
}

// Nothing outside the content area, nothing over the footer, no two words on each other.
void expectSoundGeometry(const std::vector<Word>& all, const QString& footerText) {
    // The footer's allowed words, split on blanks; page numbers and the slash are allowed
    // separately below.
    QSet<QString> footerWords;
    for (const QString& word : footerText.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        footerWords << word;
    std::map<int, std::vector<const Word*>> byPage;
    // On each page, the top of the word Pagina marks where the footer starts; if the word appears
    // more than once, the last one read wins.
    std::map<int, double> footerTop;
    for (const Word& word : all) {
        if (isWatermark(word))
            continue;
        byPage[word.page].push_back(&word);
        if (word.text == QStringLiteral("Pagina"))
            footerTop[word.page] = word.box.top();
    }
    for (const auto& [page, list] : byPage) {
        // An ASSERT inside a helper returns from the helper only, so a page without a footer also
        // ends the checks of the remaining pages.
        ASSERT_TRUE(footerTop.contains(page)) << "page " << page << " has no footer";
        const double top = footerTop[page];
        for (const Word* word : list) {
            // A description of the word and its box, streamed with each failure below.
            const std::string where = QStringLiteral("page %1, \"%2\" at %3,%4-%5,%6")
                                          .arg(page)
                                          .arg(word->text)
                                          .arg(word->box.left())
                                          .arg(word->box.top())
                                          .arg(word->box.right())
                                          .arg(word->box.bottom())
                                          .toStdString();
            // A line's box reaches 0.08 em past the line's own space: a point at the report's sizes.
            EXPECT_TRUE(contentArea.adjusted(-0.5, -1, 0.5, 1).contains(word->box))
                << "outside the content area: " << where;
            // A word whose top lies within 0.5 above the footer's top counts as footer text: only
            // footer words, positive numbers and a slash may stand there.
            if (word->box.top() >= top - 0.5) {
                const bool pageNumber = word->text.toInt() > 0 || word->text == QStringLiteral("/");
                EXPECT_TRUE(footerWords.contains(word->text) || pageNumber) << "in the footer: " << where;
            } else {
                // A word above the footer may reach at most 1.5 below the footer's top, a small
                // allowance for boxes that reach past their line.
                EXPECT_LE(word->box.bottom(), top + 1.5) << "over the footer: " << where;
            }
        }
        // Every pair of words on the page is compared, so this check grows with the square of the
        // words per page.
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j)
                EXPECT_FALSE(overlap(list[i]->box, list[j]->box))
                    << "page " << page << ": \"" << list[i]->text.toStdString() << "\" overlaps \""
                    << list[j]->text.toStdString() << "\"";
    }
}

// A table's header words stand at the same x on every page the table runs over; how many repeated
// header words were compared.
int expectSameColumnsOnEveryPart(const std::vector<Word>& all) {
    // The words of the report's table headers; a word counts as a repeated header when it recurs
    // within the same numbered section.
    const QSet<QString> headerWords{
        QStringLiteral("ELEMENTO"),     QStringLiteral("VAL."),       QStringLiteral("PRIOR."),
        QStringLiteral("OSSERVAZIONI"), QStringLiteral("INDICATORE"), QStringLiteral("TARGET"),
        QStringLiteral("MISURA"),       QStringLiteral("FOCUS"),      QStringLiteral("PROSSIMA")};
    QString section;
    std::map<std::pair<QString, QString>, double> firstX;
    int parts = 0;
    for (const Word& word : all) {
        // A section number is a digit and a dot in a box taller than 13, which tells a bar's
        // number from the same text in smaller type, such as the "1." of a table row.
        if (word.text.size() == 2 && word.text.endsWith(QLatin1Char('.')) && word.text[0].isDigit() &&
            word.box.height() > 13)
            section = word.text; // a section bar: "2.", "3.", ...
        if (!headerWords.contains(word.text))
            continue;
        // Keying by section keeps the same header word of different tables apart, as each table
        // may have columns of its own widths.
        const auto key = std::pair{section, word.text};
        // The first occurrence sets the column's x; each later occurrence counts as one repeated
        // part and must match that x within 0.05.
        if (!firstX.contains(key)) {
            firstX[key] = word.box.left();
            continue;
        }
        ++parts;
        EXPECT_NEAR(word.box.left(), firstX[key], 0.05)
            << word.text.toStdString() << " on page " << word.page;
    }
    // Zero means that no header word was seen twice within any section.
    return parts;
}

// The page of the first place where the words of text follow each other.
int pageOf(const std::vector<Word>& all, const QString& text) {
    // Splits on single spaces and matches consecutive words exactly. It returns 0 when the text is
    // not found, which callers can tell apart from a real page because pages count from 1.
    const QStringList wanted = text.split(QLatin1Char(' '));
    for (size_t i = 0; i + static_cast<size_t>(wanted.size()) <= all.size(); ++i) {
        bool match = true;
        for (qsizetype k = 0; k < wanted.size() && match; ++k)
            match = all[i + static_cast<size_t>(k)].text == wanted[k];
        if (match)
            return all[i].page;
    }
    return 0;
}

// One hostile case: the sheet, labels that must share a page with their text, whether a table must
// run over pages, texts that must appear, and an expected page count.
struct Hostile {
    const char* name;
    AthleteSheet sheet;
    // A label and the first word of its text, which must share a page.
    std::vector<std::pair<QString, QString>> together;
    bool tableOverPages = false;
    QStringList texts = {};
    int pages = 0; // when not 0, the report's page count
};

std::vector<Hostile> hostileSheets() {
    // Indented as coaches indent: four blanks, eight, none.
    auto lines = [](const QString& stem, int count) {
        QString text;
        for (int i = 1; i <= count; ++i)
            text +=
                QStringLiteral("%1%2%3 della nota\n").arg(QString(i % 3 * 4, QLatin1Char(' ')), stem).arg(i);
        return text;
    };
    // Repeats a sentence, numbered by the note's length so far, until the note holds at least 8000
    // characters.
    auto longNote = [](const QString& stem) {
        QString note;
        while (note.size() < 8000)
            note += QStringLiteral("%1%2 sulla postura, la trazione e lo sgancio osservati in allenamento. ")
                        .arg(stem)
                        .arg(note.size());
        return note;
    };
    return {
        // One long observation widens its column without squeezing the others onto more pages.
        {"observation of 70 words",
         sheetWith({}, {{QStringLiteral("sec2_01"), words(70)}}),
         {},
         false,
         {},
         5},
        {"notes of 8,000 characters",
         sheetWith({{QStringLiteral("notePreliminari"), longNote(QStringLiteral("Appunto"))},
                    {QStringLiteral("sec2Errori"), longNote(QStringLiteral("Errore"))}}),
         {{QStringLiteral("sotto osservazione"), QStringLiteral("Appunto0")},
          {QStringLiteral("verifica video"), QStringLiteral("Errore0")}}},
        {"a URL of 250 characters",
         sheetWith({{QStringLiteral("email"), longUrl()},
                    {QStringLiteral("plan1Obiettivo"), longUrl()},
                    {QStringLiteral("smart2Note"), longUrl()},
                    {QStringLiteral("met1Target"), longUrl()}},
                   {{QStringLiteral("sec2_02"), longUrl()}}),
         {}},
        {"notes of 200 lines",
         sheetWith({{QStringLiteral("mentalPrima"), lines(QStringLiteral("riga"), 200)},
                    {QStringLiteral("noteFinali"), lines(QStringLiteral("finale"), 200)}},
                   {{QStringLiteral("sec4_01"), lines(QStringLiteral("linea"), 120)}}),
         {{QStringLiteral("PRIMA DELLA GARA"), QStringLiteral("riga1")},
          {QStringLiteral("feedback atleta"), QStringLiteral("finale1")}},
         true},
        {"non-Latin names",
         sheetWith({{QStringLiteral("nome"), QStringLiteral("王明")},
                    {QStringLiteral("cognome"), QStringLiteral("محمد")},
                    {QStringLiteral("luogoNascita"), QStringLiteral("Θεσσαλονίκη")},
                    {QStringLiteral("societa"), QStringLiteral("Москва ✓ ☃")},
                    {QStringLiteral("tecnico"), QStringLiteral("अनुज शर्मा")}}),
         {},
         false,
         {QStringLiteral("王明"), QStringLiteral("Θεσσαλονίκη"), QStringLiteral("Москва")}},
    };
}

// Each hostile sheet is rendered and its words extracted with their positions. The words are then
// checked for geometry, page count, repeated table headers, fonts, texts and label placement;
// SCOPED_TRACE names the case in every failure.
TEST(PdfLayoutTest, HostileSheetsKeepEveryWordInItsPlace) {
    for (Hostile& hostile : hostileSheets()) {
        SCOPED_TRACE(hostile.name);
        const QByteArray pdf = report(hostile.sheet);
        const std::vector<Word> all = test::words(pdf);
        ASSERT_FALSE(all.empty());
        // Only Pagina is given as footer text, so the footer may hold nothing else besides page
        // numbers and slashes.
        expectSoundGeometry(all, QStringLiteral("Pagina"));
        if (hostile.pages > 0) {
            EXPECT_EQ(pageCount(pdf), hostile.pages);
        }
        const int repeatedHeaders = expectSameColumnsOnEveryPart(all);
        if (hostile.tableOverPages) {
            EXPECT_GT(repeatedHeaders, 0);
        }
        // Every character comes from a Noto family: what Noto Sans lacks too.
        const QStringList fonts =
            poppler(QStringLiteral("pdffonts"), pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        // Each line of the font listing, after the two heading lines dropped above, names one
        // embedded font, and that name must start with Noto.
        for (const QString& font : fonts)
            EXPECT_TRUE(font.startsWith(QStringLiteral("Noto"))) << font.toStdString();
        // The non-Latin names are searched in the extracted text as whole strings rather than as
        // word boxes.
        const QString text = allText(pdf);
        for (const QString& expected : hostile.texts)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        for (const auto& [label, first] : hostile.together) {
            // The first word of the text must be found at all before its page is compared with the
            // label's page.
            EXPECT_GT(pageOf(all, first), 0) << first.toStdString();
            EXPECT_EQ(pageOf(all, label), pageOf(all, first))
                << label.toStdString() << " / " << first.toStdString();
        }
    }
}

} // namespace

namespace {

// Every profile field is filled with a long value of the kind coaches write, including a long
// preliminary note.
AthleteSheet realisticProfile() {
    return sheetWith({
        {QStringLiteral("stagione"), QStringLiteral("2025/2026")},
        {QStringLiteral("dataScheda"), QStringLiteral("2025-10-04")},
        {QStringLiteral("nome"), QStringLiteral("Maria Giovanna")},
        {QStringLiteral("cognome"), QStringLiteral("Dell’Acqua Ferraris")},
        {QStringLiteral("dataNascita"), QStringLiteral("12/05/2009")},
        {QStringLiteral("luogoNascita"), QStringLiteral("Reggio nell’Emilia (RE)")},
        {QStringLiteral("telefono"), QStringLiteral("+39 347 123 4567")},
        {QStringLiteral("email"), QStringLiteral("maria.giovanna.dellacqua@arcieri-reggiani.example.it")},
        {QStringLiteral("societa"), QStringLiteral("A.S.D. Compagnia Arcieri Reggiani")},
        {QStringLiteral("idAtleta"), QStringLiteral("FITARCO 123456")},
        {QStringLiteral("tecnico"), QStringLiteral("Luca Bianchi")},
        {QStringLiteral("categoria"), QStringLiteral("Allieve femminile")},
        {QStringLiteral("annoInizio"), QStringLiteral("2018")},
        {QStringLiteral("sessioniSett"), QStringLiteral("4")},
        {QStringLiteral("oreSett"), QStringLiteral("8")},
        {QStringLiteral("volume"), QStringLiteral("600-700 frecce, di più nei mesi di gara")},
        {QStringLiteral("obiettivoStagione"),
         QStringLiteral(
             "Qualificazione ai campionati italiani indoor e miglioramento della media oltre 560")},
        {QStringLiteral("arco"), QStringLiteral("Hoyt Formula Xi 25\", impugnatura media")},
        {QStringLiteral("flettenti"), QStringLiteral("Uukha VX+ 68\" 30 lb, tiller 3 mm")},
        {QStringLiteral("potenzaNominale"), QStringLiteral("30 lb")},
        {QStringLiteral("drawWeight"), QStringLiteral("31,5 lb al punto di ancoraggio")},
        {QStringLiteral("allungo"), QStringLiteral("27,5\"")},
        {QStringLiteral("corda"), QStringLiteral("8125G, 16 fili, nocking point +6 mm")},
        {QStringLiteral("rest"), QStringLiteral("Shibuya Ultima, rest magnetico AAE")},
        {QStringLiteral("mirino"), QStringLiteral("Shibuya Ultima RC II, diottra 0,5")},
        {QStringLiteral("stabilizzazione"),
         QStringLiteral("centrale 30\", laterali 12\", V-bar 40°, 2 pesi da 1 oz")},
        {QStringLiteral("frecce"), QStringLiteral("Easton X10 ProTour 570, 28,25\"")},
        {QStringLiteral("punte"), QStringLiteral("punte 120 gr, cocche pin, alette Spin Wing 1,75\"")},
        {QStringLiteral("accessori"), QStringLiteral("patella AAE Elite, clicker Beiter")},
        {QStringLiteral("notePreliminari"),
         QStringLiteral(
             "Lieve dolore alla spalla sinistra dopo sessioni lunghe: ridurre il volume del 20 % finché il "
             "fisioterapista non dà il via libera. Tende a contrarre la mano dell’arco nelle frecce "
             "decisive; "
             "verificare con video laterale e frontale ogni due settimane. Allergia alle punture d’insetto: "
             "portare sempre l’autoiniettore alle gare all’aperto.")},
    });
}

TEST(PdfLayoutTest, AnEmptySheetTakesFivePagesAndAFilledProfileOne) {
    // Both the empty sheet and the filled profile give five pages: the profile fits on page 1, as
    // its note's last word shows, and the technical analysis still starts on page 2.
    EXPECT_EQ(pageCount(report(sheetWith({}))), 5);
    const QByteArray filled = report(realisticProfile());
    EXPECT_EQ(pageCount(filled), 5);
    EXPECT_TRUE(pageText(filled, 1).contains(QStringLiteral("autoiniettore"))); // the notes box too
    EXPECT_TRUE(pageText(filled, 2).contains(QStringLiteral("2. ANALISI TECNICA")));
}

TEST(PdfLayoutTest, TextLayerHoldsPlainLetters) {
    // The note's words contain ff, fl and ffi, letter pairs that a font may join into ligatures.
    const QByteArray pdf = report(
        sheetWith({{QStringLiteral("notePreliminari"), QStringLiteral("affiancato fluido efficace")}}));
    const QString text = allText(pdf);
    for (const char* word : {"Profilo", "verifiche", "affiancato", "fluido", "efficace", "Flettenti"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    // U+FB00 to U+FB06 are Unicode's Latin ligature code points; none may reach the text layer, so
    // searches for the plain words succeed.
    for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
        EXPECT_FALSE(text.contains(QChar(ligature))) << "ligature U+" << std::hex << int(ligature);
}

// Each label of the profile stands on one line: laid out at its own width, a text never wraps.
TEST(PdfLayoutTest, LabelsAtTheirNaturalWidthStayOnOneLine) {
    const std::vector<Word> all = test::words(report(realisticProfile()));
    for (const char* label :
         {"Flettenti / Cam / Modello", "Potenza alle dita / Draw weight", "Frecce: asta / spine / lunghezza",
          "Volume medio - frecce / settimana", "Obiettivo principale della stagione",
          "Patella / Sgancio / Accessori", "Corda / Cavi / Nocking point", "N. tessera / ID atleta"}) {
        const QStringList wanted = QString::fromUtf8(label).split(QLatin1Char(' '));
        bool found = false;
        // A label is found when its words follow one another and each word's top is within 0.5 of
        // the first word's top, so a wrapped label is not found.
        for (size_t i = 0; i + static_cast<size_t>(wanted.size()) <= all.size() && !found; ++i) {
            found = true;
            for (qsizetype k = 0; k < wanted.size() && found; ++k)
                found = all[i + static_cast<size_t>(k)].text == wanted[k] &&
                        std::abs(all[i + static_cast<size_t>(k)].box.top() - all[i].box.top()) < 0.5;
        }
        EXPECT_TRUE(found) << label << " is not on one line";
    }
}

TEST(PdfLayoutTest, BlanksAreKeptAsTyped) {
    QString indented;
    for (int i = 0; i < 3; ++i)
        indented += QString(i * 4, QLatin1Char(' ')) + QStringLiteral("livello%1\n").arg(i);
    // The action text has three lines, indented by 0, 4 and 8 blanks.
    const std::vector<Word> all = test::words(report(sheetWith({{QStringLiteral("sec3Azioni"), indented}})));
    // Returns the box of the first word with that text, or records a failure and returns an empty
    // box when no word matches.
    auto box = [&](const QString& text) {
        for (const Word& word : all)
            if (word.text == text)
                return word.box;
        ADD_FAILURE() << text.toStdString() << " not found";
        return QRectF();
    };
    // The empty frequency starts with its blank: " sessioni/sett. · ore" under its label.
    EXPECT_GT(box(QStringLiteral("sessioni/sett.")).left() - box(QStringLiteral("Frequenza")).left(), 1.5);
    // The width of one blank in the regular 8 pt font; livello1 must stand four blanks right of
    // livello0, and livello2 eight, each within 0.5.
    const double space = QFontMetricsF(reportFonts().font(8, false)).horizontalAdvance(QLatin1Char(' '));
    EXPECT_NEAR(box(QStringLiteral("livello1")).left() - box(QStringLiteral("livello0")).left(), 4 * space,
                0.5);
    EXPECT_NEAR(box(QStringLiteral("livello2")).left() - box(QStringLiteral("livello0")).left(), 8 * space,
                0.5);
}

} // namespace

namespace {

// Blocks that are cut over pages, each as the report builds them.
std::vector<std::pair<const char*, pdf::BlockPtr>> cuttableBlocks() {
    // 30 rows whose observations hold 0 to 85 words (i·7 mod 90). Row index 11 also ends in the
    // 250-character URL repeated 12 times, 3000 characters with no blank.
    std::vector<QStringList> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back({QStringLiteral("%1. elemento").arg(i + 1), QString::number(i % 5 + 1),
                        QStringLiteral("A"),
                        words(i * 7 % 90) + (i == 11 ? longUrl().repeated(12) : QString())});
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += QStringLiteral("riga %1 della nota\n").arg(i);
    const QStringList headers{QStringLiteral("AREA / ELEMENTO"), QStringLiteral("VAL. 1-5"),
                              QStringLiteral("PRIOR."), QStringLiteral("OSSERVAZIONI / CORREZIONI")};
    // Four cuttable kinds: a table, a text box of 200 lines, a column holding a bar, a spacer, the
    // legend and a table, and label-value pairs with a 10,000-character URL.
    return {
        {"table", pdf::genericTable(headers, rows)},
        {"text box", pdf::textBox(QStringLiteral("Note finali del tecnico / feedback atleta"), lines)},
        {"section", pdf::column({pdf::sectionBar(QStringLiteral("4. ANALISI MENTALE")), pdf::spacer(7),
                                 pdf::assessmentScaleLegend(), pdf::genericTable(headers, rows)},
                                true)},
        {"pairs", pdf::twoColumns(
                      {{QStringLiteral("E-mail"), longUrl().repeated(40)}, {QStringLiteral("Nome"), lines}})},
    };
}

TEST(PdfLayoutTest, APartNeverExceedsTheSpaceItWasGiven) {
    const pdf::Fonts fonts = reportFonts();
    const double width = contentArea.width();
    const double page = 700;
    for (const auto& [name, block] : cuttableBlocks()) {
        int cuts = 0;
        // Available heights run from 12 up to the 700-point page in steps of 9.5, 73 of them, and
        // each is tried with and without forcing a cut.
        for (double available = 12; available <= page; available += 9.5) {
            for (const bool forced : {false, true}) {
                // split returns nothing when the block declines to cut at that height; otherwise
                // the first part must fit the space given and the second part must not be empty.
                const auto parts = block->split(fonts, width, {available, page, forced});
                if (!parts)
                    continue;
                ++cuts;
                EXPECT_LE(parts->first->height(fonts, width), available + 0.01)
                    << name << " in " << available;
                EXPECT_GT(parts->second->height(fonts, width), 0) << name << " in " << available;
            }
        }
        // More than 20 cuts must succeed out of the 146 attempts, so every kind cuts at many
        // heights.
        EXPECT_GT(cuts, 20) << name;
    }
}

TEST(PdfLayoutTest, ATextBoxLabelGoesOnWithTwoLinesOfItsText) {
    const pdf::Fonts fonts = reportFonts();
    const pdf::BlockPtr box = cuttableBlocks()[1].second;
    // Margin 5, padding 7, the label's line, 4 of space, two lines of 8 pt and the padding below.
    const double labelAndTwoLines = 5 + 7 + pdf::lineHeight(7) + 4 + 2 * pdf::lineHeight(8) + 7;
    // One point less than the label and two lines refuses any cut, so the label never goes on
    // alone with fewer than two lines of its text.
    EXPECT_FALSE(box->split(fonts, contentArea.width(), {labelAndTwoLines - 1, 700, false}).has_value());
    const auto parts = box->split(fonts, contentArea.width(), {labelAndTwoLines + 0.5, 700, false});
    ASSERT_TRUE(parts.has_value()); // higher than a page: cut where it stands, not moved
    // The head is exactly the label and two lines: the cut falls right after them, because one
    // more line would not fit.
    EXPECT_NEAR(parts->first->height(fonts, contentArea.width()), labelAndTwoLines, 0.01);
}

TEST(PdfLayoutTest, ABlockThatCannotBeCutAndIsHigherThanAPageIsAnError) {
    const pdf::PdfDocumentTheme theme(
        {.boldFont = reportFonts().boldFamily, .regularFont = reportFonts().regularFamily});
    // A canvas cannot be cut, and its 900 points exceed the 781.9-point content height, so the
    // report must throw a FormatError rather than draw it.
    const pdf::BlockPtr tall = pdf::canvas(QSizeF(100, 900), [](QPainter&, const QSizeF&) {});
    try {
        pdf::renderReport(theme,
                          {pdf::documentPage(theme, [&] { return std::vector<pdf::BlockPtr>{tall}; })});
        // Reached only when renderReport returns without throwing.
        ADD_FAILURE() << "no error";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Un elemento del report è più alto di una pagina"));
    }
}

} // namespace

namespace {

TEST(PdfLayoutTest, TitlesAndBarsStayWithWhatTheyIntroduce) {
    const pdf::Fonts fonts = reportFonts();
    const double width = contentArea.width();
    std::vector<QStringList> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(
            {QStringLiteral("%1. elemento").arg(i + 1), QStringLiteral("3"), QStringLiteral("M"), words(12)});
    const pdf::BlockPtr table =
        pdf::genericTable({QStringLiteral("AREA / ELEMENTO"), QStringLiteral("VAL. 1-5"),
                           QStringLiteral("PRIOR."), QStringLiteral("OSSERVAZIONI / CORREZIONI")},
                          rows);
    const pdf::BlockPtr bar = pdf::sectionBar(QStringLiteral("2. ANALISI TECNICA - FONDAMENTALI"));
    const pdf::BlockPtr legend = pdf::assessmentScaleLegend();
    const pdf::BlockPtr title = pdf::keptWithNext(
        pdf::text(QStringLiteral("PROFILO RADAR - FONDAMENTALI"), {.size = 10, .bold = true}));
    const pdf::BlockPtr section =
        pdf::column({bar, pdf::spacer(7), legend, table, pdf::spacer(7), title, pdf::spacer(3),
                     pdf::centred(pdf::pdfRadar(std::vector<int>(12, 3)))},
                    true);
    // The heights at which a cut would strand something: after the bar and the legend, after the
    // table and its spacer, and after the title and its spacer.
    const double barToLegend = bar->height(fonts, width) + 7 + legend->height(fonts, width);
    const double tableEnd = barToLegend + table->height(fonts, width) + 7;
    const double withTitle = tableEnd + title->height(fonts, width) + 3;
    // Every available height below the section's full height is tried, in steps of 2.5.
    for (double available = 10; available < section->height(fonts, width); available += 2.5) {
        const auto parts = section->split(fonts, width, {available, 700, false});
        if (!parts)
            continue;
        const double head = parts->first->height(fonts, width);
        // A head must reach past the bar and the legend, so they never end a page on their own.
        EXPECT_GT(head, barToLegend + 0.01) << "the bar and the legend alone, in " << available;
        // No head may end after the table but less than 190 points past the title, the span in
        // which the title would stand without the chart.
        EXPECT_FALSE(head > tableEnd + 0.01 && head < withTitle + 190 - 0.01)
            << "the title without its chart, in " << available;
    }
}

} // namespace

namespace {

// A document shares one layout among its equal texts, and only among equal ones: any difference
// of text, size, weight or width is a layout of its own.
TEST(PdfLayoutTest, EqualTextsOfADocumentShareOneLayout) {
    pdf::Fonts fonts = reportFonts();
    // Attaching a shared cache to the fonts stands for one document; layOut then returns the same
    // LaidText for a repeated request.
    fonts.laidTexts = std::make_shared<pdf::LaidTexts>();
    const QString note = QStringLiteral("Osservazione dettagliata sull’elemento sec2_01");
    const struct {
        QString content;
        double points;
        bool bold;
        double width;
    } texts[] = {
        {note, 7, false, pdf::unbounded},
        {note, 7, false, 60},
        {note, 7, false, 60.5},
        {note, 7, true, 60},
        {note, 8, false, 60},
        {note + QLatin1Char(' '), 7, false, 60},
        {QStringLiteral("A"), 7, false, pdf::unbounded},
        {QStringLiteral("B"), 7, false, pdf::unbounded},
        {QString(), 7, false, pdf::unbounded},
    };
    std::vector<std::shared_ptr<const pdf::LaidText>> laid;
    for (const auto& text : texts)
        laid.push_back(fonts.layOut(text.content, text.points, text.bold, text.width));
    for (size_t i = 0; i < laid.size(); ++i) {
        const auto& text = texts[i];
        // A fresh copy of the content must return the very pointer laid out before, so matching
        // goes by the text's value, not by the QString object.
        EXPECT_EQ(fonts.layOut(QString(text.content), text.points, text.bold, text.width), laid[i]) << i;
        // A LaidText built directly, outside the cache, must have the same line count and width,
        // so caching leaves the result unchanged.
        const pdf::LaidText alone(text.content, reportFonts(), text.points, text.bold, text.width);
        EXPECT_EQ(laid[i]->lineCount(), alone.lineCount()) << i;
        EXPECT_EQ(laid[i]->width(), alone.width()) << i;
        // Each case's pointer must differ from those of all earlier cases: widths 60 and 60.5,
        // bold, size 8, a trailing blank and different letters each get a layout of their own.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(laid[i], laid[j]) << i << " and " << j;
    }
    // Outside a document every text is laid out anew.
    EXPECT_NE(reportFonts().layOut(note, 7, false, 60), reportFonts().layOut(note, 7, false, 60));
}

} // namespace
