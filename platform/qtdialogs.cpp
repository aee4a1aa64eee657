#include "platform/qtdialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
QMessageBox::Icon iconFor(int icon)
{
    switch (icon) {
    case Dialogs::NoteIcon:
        return QMessageBox::Information;
    case Dialogs::CautionIcon:
        return QMessageBox::Warning;
    case Dialogs::StopIcon:
        return QMessageBox::Critical;
    case Dialogs::QuestionIcon:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

void QtDialogs::messageBox(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box.exec();
}

Dialogs::Button QtDialogs::confirm(const Confirmation &dialog)
{
    QMessageBox box(iconFor(dialog.icon), QString(), dialog.message);
    box.setInformativeText(dialog.explanation);
    QPushButton *action = box.addButton(dialog.actionCaption, QMessageBox::AcceptRole);
    QPushButton *alternate = nullptr;
    if (dialog.alternateVisible)
        alternate = box.addButton(dialog.alternateCaption, QMessageBox::DestructiveRole);
    if (dialog.cancelVisible)
        box.setEscapeButton(box.addButton(dialog.cancelCaption, QMessageBox::RejectRole));
    box.setDefaultButton(action);
    box.exec();
    if (box.clickedButton() == action)
        return Button::Action;
    if (alternate && box.clickedButton() == alternate)
        return Button::Alternate;
    return Button::Cancel;
}

bool QtDialogs::selectColor(const QString &prompt, Color &color)
{
    const QColor chosen = QColorDialog::getColor(color.toQColor(), nullptr, prompt);
    if (!chosen.isValid())
        return false;
    color = Color::fromQColor(chosen);
    return true;
}

QString QtDialogs::openFile(const QList<FileType> &types)
{
    return QFileDialog::getOpenFileName(nullptr, QString(), QString(), nameFilter(types));
}

QString QtDialogs::saveFile(const FileType &type, const QString &proposedName, const QString &folder)
{
    // Never the process's working directory: that is wherever it was started from.
    QString start = folder;
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    QFileDialog dialog(nullptr, QString(), start, nameFilter({type}));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed bare gets the type's extension, before the overwrite question
    // is asked, so that question is about the file that will be written.
    dialog.setDefaultSuffix(type.extensions.value(0));
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

bool QtDialogs::openWithDefaultApplication(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QString QtDialogs::nameFilter(const QList<FileType> &types)
{
    QStringList filters;
    for (const FileType &type : types) {
        QStringList patterns;
        for (const QString &extension : type.extensions)
            patterns << u"*."_s + extension;
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        filters << type.name + u" ("_s + patterns.join(u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}
