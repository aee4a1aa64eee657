/*
 * Implements the test double for Dialogs. Each dialog call appends what it was asked to a public
 * record, then takes the next queued answer through take<T>(), which turns Cancel or an empty
 * queue into nullopt. Installed puts the fake in place of the current Dialogs and restores the
 * earlier one when it is destroyed.
 */
#include "fakedialogs.h"

#include <gtest/gtest.h>

FakeDialogs::Installed::Installed()
    : m_fake(new FakeDialogs)
    , m_previous(Dialogs::set(std::unique_ptr<Dialogs>(m_fake)))
{ }

FakeDialogs::Installed::~Installed()
{
    Dialogs::set(std::move(m_previous));
}

template<typename T> std::optional<T> FakeDialogs::take(const char *dialog)
{
    const Answer answer = next();
    if (const T *value = std::get_if<T>(&answer))
        return *value;
    // A queued Cancelled gives nullopt quietly; any other mismatch, such as a QString queued for
    // confirm, fails the test and also gives nullopt.
    if (!std::holds_alternative<Cancelled>(answer))
        ADD_FAILURE() << dialog << " was given an answer of the wrong kind";
    return std::nullopt;
}

FakeDialogs::Answer FakeDialogs::next()
{
    if (m_answers.empty())
        return Cancelled {};
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

void FakeDialogs::messageBox(const QString &text)
{
    messages << text;
}

Dialogs::Button FakeDialogs::confirm(const Confirmation &dialog)
{
    confirmations << dialog;
    return take<Button>("a confirmation dialog").value_or(Button::Cancel);
}

bool FakeDialogs::selectColor(const QString &prompt, Color &color)
{
    colorPrompts << prompt;
    const std::optional<Color> chosen = take<Color>("the colour picker");
    // On cancel the caller's colour is left as it was.
    if (chosen)
        color = *chosen;
    return chosen.has_value();
}

QString FakeDialogs::openFile(const QList<FileType> &types)
{
    openRequests << types;
    return take<QString>("an open dialog").value_or(QString());
}

QString FakeDialogs::saveFile(const FileType &, const QString &proposedName, const QString &folder)
{
    saveRequests << proposedName;
    saveFolders << folder;
    return take<QString>("a save dialog").value_or(QString());
}

bool FakeDialogs::openWithDefaultApplication(const QUrl &url)
{
    opened << url;
    return true;
}
