/*
 * Scripted BackupPasswordPrompt for tests. Export questions are counted and answered from
 * exportAnswers; import questions record their problem and are answered from importAnswers as
 * SecretBytes. A queue that runs dry answers nullopt. withPassword builds an export answer that
 * protects with the given text.
 */
#pragma once

#include "ui/dialogs/backup_password_prompt.h"

#include <deque>
#include <vector>

namespace deduvere::test {

// Answers the password questions from queues (none when a queue runs dry) and records the
// problems each import question was asked with.
class FakePasswordPrompt : public BackupPasswordPrompt {
public:
    std::deque<std::optional<ExportProtection>> exportAnswers;
    std::deque<std::optional<QString>> importAnswers;
    // One entry per import question, in call order.
    std::vector<std::optional<QString>> importProblems;
    int exportQuestions = 0;

    QCoro::Task<std::optional<ExportProtection>> askExportProtection() override {
        ++exportQuestions;
        std::optional<ExportProtection> answer;
        if (!exportAnswers.empty()) {
            answer = std::move(exportAnswers.front());
            exportAnswers.pop_front();
        }
        co_return answer;
    }

    QCoro::Task<std::optional<SecretBytes>> askImportPassword(std::optional<QString> problem) override {
        importProblems.push_back(problem);
        std::optional<SecretBytes> answer;
        if (!importAnswers.empty()) {
            // A queued nullopt still uses up its turn, so a test can refuse once and give a
            // password the next time.
            if (importAnswers.front())
                answer = SecretBytes::fromText(*importAnswers.front());
            importAnswers.pop_front();
        }
        co_return answer;
    }
};

inline ExportProtection withPassword(const QString& password) {
    return {SecretBytes::fromText(password)};
}

} // namespace deduvere::test
