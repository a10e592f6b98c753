/*
 * Stands in for the program's file dialogs. Each of the three choose calls records what it was
 * asked and returns the next answer from its own queue, or nullopt once that queue is empty.
 * installFakeFileDialogs hands the fake to FileDialogService and returns a reference, which tests
 * use to queue answers and read asked.
 */
#pragma once

#include "ui/platform/file_dialog_service.h"

#include <deque>

namespace deduvere::test {

// Answers file dialogs from queues and records what it was asked.
class FakeFileDialogs : public FileDialogService {
public:
    struct Asked {
        QString title;
        FileFilter filter;
        QString proposedName;
    };

    std::deque<std::optional<QString>> openPathAnswers;
    std::deque<std::optional<QString>> savePathAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::vector<Asked> asked;

    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override {
        // A folder question has only a title, so the filter and name stay default.
        asked.push_back({title, {}, {}});
        co_return next(folderAnswers);
    }

    QCoro::Task<std::optional<QString>> choosePathToOpen(QString title, FileFilter filter) override {
        asked.push_back({title, filter, {}});
        co_return next(openPathAnswers);
    }

    QCoro::Task<std::optional<QString>> choosePathToSave(QString title, QString proposedName) override {
        asked.push_back({title, {}, proposedName});
        co_return next(savePathAnswers);
    }

private:
    // An empty queue answers nullopt, the same as a queued nullopt.
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Registers a fresh fake as the program's file dialogs and returns it.
inline FakeFileDialogs& installFakeFileDialogs() {
    auto fake = std::make_unique<FakeFileDialogs>();
    // The reference is taken before the move, and it stays valid for as long as the service keeps
    // the object.
    FakeFileDialogs& reference = *fake;
    FileDialogService::setInstance(std::move(fake));
    return reference;
}

} // namespace deduvere::test
