#pragma once

#include "platform/color.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

// The one way the program shows modal dialogs. Tests install an implementation
// that records what was shown and answers without a person present.
class Dialogs
{
public:
    // The buttons of a confirmation dialog.
    enum class Button
    {
        Action,
        Alternate,
        Cancel
    };

    // Icon numbers of a confirmation dialog.
    enum Icon
    {
        NoIcon = -1,
        NoteIcon = 0,
        CautionIcon = 1,
        StopIcon = 2,
        QuestionIcon = 3
    };

    // A three-button dialog: a message, its explanation and up to three captions.
    struct Confirmation
    {
        int icon = CautionIcon;
        QString message;
        QString explanation;
        QString actionCaption = QStringLiteral("OK");
        QString alternateCaption;
        QString cancelCaption = QStringLiteral("Cancel");
        bool alternateVisible = false;
        bool cancelVisible = true;
    };

    // A file type offered in open and save dialogs; no extension matches any file.
    struct FileType
    {
        QString name;
        QStringList extensions; // without the leading dot
    };

    virtual ~Dialogs() = default;

    // A plain message box with an OK button; "\n" breaks lines.
    virtual void messageBox(const QString &text) = 0;
    // A confirmation dialog; returns the button that closed it (Cancel when closed otherwise).
    virtual Button confirm(const Confirmation &dialog) = 0;
    // The colour picker, starting at `color`; on OK stores the choice in `color` and returns true.
    virtual bool selectColor(const QString &prompt, Color &color) = 0;
    // An open dialog for files of the given types; the chosen absolute path, or empty when cancelled.
    virtual QString openFile(const QList<FileType> &types) = 0;
    // A save dialog proposing `proposedName` in `folder` (the user's documents
    // folder when it is empty or gone); a name typed without an extension gets
    // the type's first one. The chosen absolute path, or empty when cancelled.
    virtual QString saveFile(const FileType &type, const QString &proposedName, const QString &folder) = 0;
    // Opens a file or web page with the default application; false when that failed.
    virtual bool openWithDefaultApplication(const QUrl &url) = 0;

    // The installed implementation; Qt's dialogs unless another was installed.
    static Dialogs &instance();
    // Installs `dialogs` (nullptr restores Qt's) and returns the one it replaces.
    static std::unique_ptr<Dialogs> set(std::unique_ptr<Dialogs> dialogs);
};
