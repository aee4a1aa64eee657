#pragma once

#include "platform/dialogs.h"

#include <deque>
#include <memory>
#include <optional>
#include <variant>

// Dialogs for tests: records what was shown and answers from a queue, with no
// person present. An empty queue answers Cancel (and an empty file name).
class FakeDialogs : public Dialogs
{
public:
    struct Cancelled
    {
    };
    using Answer = std::variant<Button, QString, Color, Cancelled>;

    // Installs a fresh instance for the current test and returns it; the
    // previous implementation comes back when the returned guard is destroyed.
    class Installed
    {
    public:
        Installed();
        ~Installed();
        FakeDialogs *operator->() const { return m_fake; }
        FakeDialogs &operator*() const { return *m_fake; }

    private:
        FakeDialogs *m_fake;
        std::unique_ptr<Dialogs> m_previous;
    };

    // Queues the answer to the next dialog that asks for one.
    void answer(Answer answer) { m_answers.push_back(std::move(answer)); }
    void answerOk() { answer(Button::Action); }
    void answerCancel() { answer(Cancelled {}); }
    // Drops the answers no dialog took, so that they answer nothing that comes later.
    void forgetAnswers() { m_answers.clear(); }

    void messageBox(const QString &text) override;
    Button confirm(const Confirmation &dialog) override;
    bool selectColor(const QString &prompt, Color &color) override;
    QString openFile(const QList<FileType> &types) override;
    QString saveFile(const FileType &type, const QString &proposedName, const QString &folder) override;
    bool openWithDefaultApplication(const QUrl &url) override;

    // What was shown, in order.
    QStringList messages; // message boxes
    QList<Confirmation> confirmations; // three-button dialogs
    QStringList colorPrompts; // colour pickers
    QList<QList<FileType>> openRequests; // open dialogs
    QStringList saveRequests; // proposed names of save dialogs
    QStringList saveFolders; // the folders they opened in (empty: the documents folder)
    QList<QUrl> opened; // files and pages opened with the default application
    qsizetype pendingAnswers() const { return qsizetype(m_answers.size()); }

private:
    Answer next();
    // The next answer when it is a T; nothing for Cancel (a wrong kind fails the test).
    template<typename T> std::optional<T> take(const char *dialog);

    std::deque<Answer> m_answers;
};
