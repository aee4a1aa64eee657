#include "platform/qtdialogs.h"

#include "platform/window.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Runs a dialog modally in front of every window of the program, a
// full-screen editor included, tied to the window it opens over.
int execInFront(QDialog &dialog)
{
    const QPointer<QWidget> opener = windowOpenedOver(&dialog);
    // Modal before it shows: Qt takes a new modality only from a hidden window.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.winId();
    setOwnerWindow(dialog, opener);
    showProgramNameIfUntitled(dialog);
    showInFront(dialog);
    const int result = dialog.exec();
    // The keys go back where they were; no window manager may be there to do it.
    if (opener && opener->isVisible())
        opener->activateWindow();
    return result;
}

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
    execInFront(box);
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
    execInFront(box);
    if (box.clickedButton() == action)
        return Button::Action;
    if (alternate && box.clickedButton() == alternate)
        return Button::Alternate;
    return Button::Cancel;
}

bool QtDialogs::selectColor(const QString &prompt, Color &color)
{
    QColorDialog dialog(color.toQColor());
    dialog.setWindowTitle(prompt);
    if (execInFront(dialog) != QDialog::Accepted)
        return false;
    color = Color::fromQColor(dialog.selectedColor());
    return true;
}

QString QtDialogs::openFile(const QList<FileType> &types)
{
    QFileDialog dialog(nullptr, QString(), QString(), nameFilter(types));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (execInFront(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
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
    if (execInFront(dialog) != QDialog::Accepted)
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
