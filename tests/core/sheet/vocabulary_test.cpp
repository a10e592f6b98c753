/*
 * Checks the fixed assessment catalogue and the sheet vocabulary. It covers item counts per
 * section, ids of the form sec<section>_<two-digit index> in list order, and labels written with
 * the typographic apostrophe. It also covers how row keys are composed and the check groups'
 * seventeen options with their editor and report labels.
 */
#include "core/sheet/assessment_definitions.h"
#include "core/sheet/sheet_vocabulary.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace deduvere;

namespace {

TEST(VocabularyTest, CatalogueHasFortyUniqueWellFormedItemsInSectionOrder) {
    EXPECT_EQ(fundamentalsDefinitions().size(), 12u);
    EXPECT_EQ(executionDefinitions().size(), 12u);
    EXPECT_EQ(mentalDefinitions().size(), 16u);
    ASSERT_EQ(allAssessmentDefinitions().size(), 40u);

    QSet<QString> ids;
    const struct {
        const std::vector<AssessmentDefinition>* list;
        int section;
    } sections[] = {{&fundamentalsDefinitions(), 2}, {&executionDefinitions(), 3}, {&mentalDefinitions(), 4}};
    for (const auto& [list, section] : sections) {
        for (size_t i = 0; i < list->size(); ++i) {
            // The index is 1-based and zero-padded to two digits, so the fourth item of section 3
            // must be sec3_04.
            const QString expected = QStringLiteral("sec%1_%2").arg(section).arg(i + 1, 2, 10, QLatin1Char('0'));
            EXPECT_EQ(list->at(i).id, expected);
            ids.insert(list->at(i).id);
        }
    }
    // Forty distinct ids in the set shows that no id repeats across the three sections.
    EXPECT_EQ(ids.size(), 40);
    EXPECT_EQ(allAssessmentDefinitions().front().id, QStringLiteral("sec2_01"));
    EXPECT_EQ(allAssessmentDefinitions().back().id, QStringLiteral("sec4_16"));
}

TEST(VocabularyTest, LabelsUseTheTypographicApostrophe) {
    int withApostrophe = 0;
    for (const AssessmentDefinition& item : allAssessmentDefinitions()) {
        EXPECT_FALSE(item.label.contains(QLatin1Char('\''))) << item.id.toStdString();
        // QChar 0x2019 is the right single quotation mark; exactly six labels must carry it and
        // none the plain apostrophe.
        withApostrophe += item.label.contains(QChar(0x2019)) ? 1 : 0;
    }
    EXPECT_EQ(withApostrophe, 6);
    EXPECT_EQ(fundamentalsDefinitions().at(3).label, QStringLiteral("Presa dell’arco / pressione sull’impugnatura"));
}

TEST(VocabularyTest, RowKeysHaveNoLeadingZero) {
    // The number sits unpadded between prefix and suffix, unlike the two-digit index of the
    // catalogue ids.
    EXPECT_EQ(sheetkeys::rowKey(QStringLiteral("plan"), 1, QStringLiteral("Area")), QStringLiteral("plan1Area"));
    EXPECT_EQ(sheetkeys::rowKey(QStringLiteral("smart"), 2, QStringLiteral("Misura")), QStringLiteral("smart2Misura"));
}

TEST(VocabularyTest, CheckGroupsHoldSeventeenKeysWithTheirTwoLabels) {
    int options = 0;
    for (const CheckGroup& group : checkGroups())
        options += static_cast<int>(group.options.size());
    EXPECT_EQ(options, 17);
    // This is the fourth option of the first group, which has a short label for the editor and a
    // full one for the report.
    const CheckOption& traditional = checkGroups().at(0).options.at(3);
    EXPECT_EQ(traditional.key, QStringLiteral("divTrad"));
    EXPECT_EQ(traditional.editorLabel, QStringLiteral("Tradiz."));
    EXPECT_EQ(traditional.reportLabel, QStringLiteral("Tradizionale"));
}

} // namespace
