#pragma once

#include "platform/dialogs.h"

// The dialogs on Qt's own message box, colour, file dialogs and desktop services.
class QtDialogs : public Dialogs
{
public:
    void messageBox(const QString &text) override;
    Button confirm(const Confirmation &dialog) override;
    bool selectColor(const QString &prompt, Color &color) override;
    QString openFile(const QList<FileType> &types) override;
    QString saveFile(const FileType &type, const QString &proposedName, const QString &folder) override;
    bool openWithDefaultApplication(const QUrl &url) override;

    // The name filter of a file dialog for these types ("Name (*.rtf *.txt)", "Name (*)").
    static QString nameFilter(const QList<FileType> &types);
};
