#include "library/libraryfunctions.h"

#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "panel/panelfunctions.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/cooperative.h"
#include "platform/dialogs.h"
#include "platform/filereference.h"
#include "platform/listbox.h"
#include "platform/savefile.h"
#include "platform/statictext.h"
#include "platform/styledtextfield.h"
#include "platform/styledtextfile.h"
#include "prompt/re3_prompt.h"

#include <QFileInfo>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// The script list: the rows of the control panel's list are the only copy.
ListBox *scriptsList()
{
    return RE3_UI::instance().UI_Scripts_List();
}

StyledTextField *promptEdit()
{
    return RE3_Edit::instance().Prompt_Edit();
}

void setFileNameLabel(const QString &text)
{
    RE3_Edit::instance().Edit_FileName_Label()->setText(text);
}

// A script too long for the editor: the operator is told, and nothing of it
// stays in the editor and no row is selected, so no save can write over it.
void refuseTallScript(const QString &name)
{
    Dialogs::instance().messageBox(u"The script \""_s + name
        + u"\" is too long to open at this font size and width. Choose a smaller font size, or split the script into parts."_s);
    promptEdit()->setText(QString());
    setFileNameLabel(u"[ NEW SCRIPT ]"_s);
    scriptsList()->setListIndex(-1);
    CV_EditFieldDirty = false;
}

int storesDeferred = 0;
bool storeAsked = false;

// The file of the script in the editor when the editor does not hold its text:
// it could not be read, or was missing, when it was opened. Whatever the file
// holds now has never been seen, so nothing replaces it without a word.
QString unreadScriptPath;

QString quoted(const QString &name)
{
    return u"\u201C"_s + name + u"\u201D"_s;
}

void tell(const QString &text)
{
    Dialogs::instance().messageBox(text);
}

void tellNotFound(const QString &name, const QString &path)
{
    tell(u"The script %1 could not be found: there is no file at %2.\n\n"
         u"It opens as an empty script; saving it creates the file."_s.arg(quoted(name), path));
}

void tellFolderGone(const QString &name, const QString &path)
{
    tell(u"The script %1 could not be found: its folder %2 no longer exists.\n\n"
         u"It opens as a new script."_s.arg(quoted(name), QFileInfo(path).absolutePath()));
}

// A folder, a pipe, a socket or a device: no file can take its place unasked,
// and none is put there asked either, as whatever uses it would lose it.
bool holdsNoFile(FileReference::Kind kind)
{
    return kind != FileReference::Kind::None && kind != FileReference::Kind::File
        && kind != FileReference::Kind::Loop;
}

void tellUnreadable(const QString &name, const QString &reason, FileReference::Kind kind)
{
    const QString after = holdsNoFile(kind)
        ? u"It opens as an empty script. Nothing can be saved in its place: Save As saves the script "
          u"under another name."_s
        : u"It opens as an empty script. The file stays as it is: saving over it asks first."_s;
    tell(u"The script %1 could not be read.\n\n%2\n\n%3"_s.arg(quoted(name), reason, after));
}

// Only a file that is there can be left as it was.
void tellSaveFailed(const QString &name, const QString &reason, const QString &path)
{
    tell(u"The script %1 could not be saved.\n\n%2\n\n%3, and your changes are still in the editor, "
         u"unsaved."_s.arg(quoted(name), reason,
             QFileInfo::exists(path) ? u"The file is left as it was"_s : u"Nothing was written"_s));
}

void tellNothingSavedInItsPlace(const QString &name, FileReference::Kind kind)
{
    tell(u"The script %1 could not be saved.\n\n%2 Nothing can be saved in its place.\n\n"
         u"It is left as it was, and your changes are still in the editor, unsaved. Save As saves "
         u"them under another name."_s.arg(quoted(name), kindReason(kind)));
}

// True when the text may be written to `file`: always, but over a file whose
// text the editor never held only when the operator says so, knowing what goes.
bool mayReplace(const FileReference &file, FileReference::Kind kind)
{
    if (file.absolutePath() != unreadScriptPath || kind == FileReference::Kind::None)
        return true;
    Dialogs::Confirmation question;
    question.icon = Dialogs::CautionIcon;
    question.actionCaption = u"Replace"_s;
    question.cancelVisible = true;
    question.message = u"Replace %1 with the text in the editor?"_s.arg(quoted(file.name()));
    const QString lost = kind == FileReference::Kind::Loop
        ? u"It is a symbolic link that leads round in a loop: the link will be replaced."_s
        : u"Everything it holds now (%1) will be lost."_s.arg(
            dataSizeText(QFileInfo(file.absolutePath()).size()));
    question.explanation = u"The file could not be read when the script was opened, so the editor does "
                           u"not hold its text. "_s
        + lost;
    return Dialogs::instance().confirm(question) == Dialogs::Button::Action;
}

// True when the settings hold exactly this list and selection. Reads the
// dictionary itself: a key of another kind is a difference, not a message.
bool listIsStored(const ListBox &list)
{
    const XMLDictionary::DictionaryPtr &prefs = XMLPreferences::prefs;
    if (!prefs)
        return false;
    const auto holdsInteger = [&prefs](const QString &key, qint32 expected) {
        if (!prefs->hasKey(key))
            return false;
        const XMLDictionary::Value value = prefs->value(key);
        return value.kind() == XMLDictionary::Kind::Integer && value.toInteger() == expected;
    };
    const auto holdsText = [&prefs](const QString &key, const QString &expected) {
        if (!prefs->hasKey(key))
            return false;
        const XMLDictionary::Value value = prefs->value(key);
        return value.kind() == XMLDictionary::Kind::Text && value.toText() == expected;
    };
    if (!holdsInteger(u"NumScripts"_s, list.rowCount())
        || !holdsInteger(u"SelectedScript"_s, list.listIndex()))
        return false;
    for (int i = 1; i <= list.rowCount(); ++i) {
        if (!holdsText(u"Script"_s + QString::number(i), list.cell(i - 1, 1)))
            return false;
    }
    return true;
}

} // namespace

namespace FUNCTIONS {

void AddScript(const QString &path, bool showDialog)
{
    FileReferencePtr file;
    if (path.isEmpty()) {
        if (!showDialog)
            return;
        const QString chosen
            = Dialogs::instance().openFile({{u"Scripts"_s, {u"txt"_s, u"rtf"_s}}, {u"All Files"_s, {}}});
        if (chosen.isEmpty())
            return;
        file = FileReference::resolve(chosen);
    } else {
        file = FileReference::resolve(path);
    }
    if (!file)
        return;

    // A path identifies its row: the file goes to the end, whatever rows held it before.
    const QString absolutePath = file->absolutePath();
    ListBox *list = scriptsList();
    // Only a list that holds the path is walked: restoring a long list must
    // not cost the square of its length.
    if (list->holdsCell(1, absolutePath)) {
        for (int i = 0; i <= list->rowCount() - 1; ++i) {
            if (list->cell(i, 1) == absolutePath) {
                list->removeRow(i);
                --i;
            }
            yieldToOthers();
        }
    }
    list->addRow({file->name()});
    const int row = list->rowCount() - 1;
    list->setCell(row, 1, absolutePath);
    // The list's change handling refreshes the buttons and stores the list.
    list->setListIndex(row);
}

void UpdateUIScriptBtns()
{
    RE3_UI &ui = RE3_UI::instance();
    const ListBox *list = ui.UI_Scripts_List();
    ui.control<BevelButton>(u"UI_Scripts_Remove_Btn"_s)->setEnabled(list->listIndex() >= 0);
    ui.control<BevelButton>(u"UI_Scripts_Clear_Btn"_s)->setEnabled(list->rowCount() > 0);
}

void StoreScriptsList()
{
    // Only the panel that holds the list may store it: a panel built afresh here
    // would be empty and would wipe the stored list.
    RE3_UI *ui = RE3_UI::existing();
    if (!ui)
        return;
    if (storesDeferred > 0) {
        storeAsked = true;
        return;
    }
    const ListBox *list = ui->UI_Scripts_List();
    XMLPreferences::SetPrefInteger(u"NumScripts"_s, list->rowCount());
    XMLPreferences::SetPrefInteger(u"SelectedScript"_s, list->listIndex());
    // Keys beyond the count stay as they were; start-up never reads them.
    for (int i = 1; i <= list->rowCount(); ++i) {
        XMLPreferences::SetPrefString(u"Script"_s + QString::number(i), list->cell(i - 1, 1));
        yieldToOthers();
    }
    XMLPreferences::WritePrefFile();
}

DeferredListStore::DeferredListStore()
{
    if (storesDeferred++ == 0)
        storeAsked = false;
}

DeferredListStore::~DeferredListStore()
{
    if (--storesDeferred > 0 || !storeAsked)
        return;
    storeAsked = false;
    const RE3_UI *ui = RE3_UI::existing();
    if (ui && !listIsStored(*ui->UI_Scripts_List()))
        StoreScriptsList();
}

bool CheckForSave()
{
    bool result = true;
    if (CV_EditFieldDirty) {
        Dialogs::Confirmation question;
        question.icon = Dialogs::CautionIcon;
        question.actionCaption = u"Save"_s;
        question.cancelVisible = true;
        question.alternateVisible = true;
        question.alternateCaption = u"Don't Save"_s;
        question.message = u"Do you want to save changes to this script?"_s;
        question.explanation = u"If you don't save, your changes will be lost."_s;
        switch (Dialogs::instance().confirm(question)) {
        case Dialogs::Button::Action:
            result = SaveScript(false);
            break;
        case Dialogs::Button::Alternate:
            result = true;
            break;
        case Dialogs::Button::Cancel:
            result = false;
            break;
        }
    }
    if (result)
        CV_EditFieldDirty = false;
    return result;
}

bool SaveScript(bool saveAs)
{
    const Dialogs::FileType scriptType {u"script"_s, {u"rtf"_s}};
    FileReferencePtr target;
    QString path;
    const ListBox *list = scriptsList();
    const int row = list->listIndex();
    if (row >= 0) {
        path = list->cell(row, 1);
        target = FileReference::resolve(path);
    } else {
        saveAs = true;
    }
    if (saveAs) {
        // The dialog opens beside the current script; a new script's in the documents folder.
        const QString folder = row >= 0 ? QFileInfo(list->cell(row, 1)).absolutePath() : QString();
        path = Dialogs::instance().saveFile(scriptType, u"Script"_s, folder);
        target = path.isEmpty() ? nullptr : FileReference::resolve(path);
    }
    if (!target) {
        // A cancelled dialog is no failure; a file whose folder has gone is.
        if (!path.isEmpty())
            tellSaveFailed(QFileInfo(path).fileName(),
                u"Its folder %1 no longer exists."_s.arg(QFileInfo(path).absolutePath()), path);
        return false;
    }
    const FileReference::Kind kind = target->kind();
    if (holdsNoFile(kind)) {
        tellNothingSavedInItsPlace(target->name(), kind);
        return false;
    }
    if (!mayReplace(*target, kind))
        return false;

    // A write that failed leaves the changes unsaved: the caller stays and the flag stays set.
    QString reason;
    if (!saveStyledText(target->absolutePath(), *promptEdit()->document(), &reason)) {
        tellSaveFailed(target->name(), reason, target->absolutePath());
        return false;
    }
    if (target->absolutePath() == unreadScriptPath)
        unreadScriptPath.clear();
    if (saveAs)
        AddScript(target->absolutePath(), true);
    CV_EditFieldDirty = false;
    setFileNameLabel(target->name());
    return true;
}

void LoadScript()
{
    if (CheckForSave()) {
        promptEdit()->setVisible(false);
        // Nothing is laid out until the text has its prompt font and is known
        // to fit: Qt lays a paragraph out whole at every change, and a script
        // of one long paragraph would otherwise be laid out at its load, in
        // the old style, and again at every step to its new style.
        std::optional<StyledTextField::LayoutHold> hold(std::in_place, *promptEdit());
        // The field carries the current style before the text arrives.
        UpdateFont();

        const ListBox *list = scriptsList();
        const int row = list->listIndex();
        const QString path = row >= 0 ? list->cell(row, 1) : QString();
        const FileReferencePtr file = row >= 0 ? FileReference::resolve(path) : nullptr;
        // Said once the editor is in its new state.
        std::function<void()> problem;
        unreadScriptPath.clear();
        if (!file) {
            promptEdit()->setText(QString());
            setFileNameLabel(u"[ NEW SCRIPT ]"_s);
            if (row >= 0)
                problem = [name = list->cell(row, 0), path] {
                    tellFolderGone(name, path);
                };
        } else {
            // What killed saves of the script left beside it goes as it opens, as at
            // each save of it.
            removeUnfinishedSaves(file->absolutePath());
            // A file that cannot be read gives an empty script under its name, never
            // the previous script's text, which a save would then write into it.
            QString reason;
            if (file->kind() == FileReference::Kind::None) {
                promptEdit()->setText(QString());
                unreadScriptPath = file->absolutePath();
                problem = [name = file->name(), path = file->absolutePath()] {
                    tellNotFound(name, path);
                };
            } else if (!loadStyledText(file->absolutePath(), *promptEdit()->document(), &reason)) {
                promptEdit()->setText(QString());
                unreadScriptPath = file->absolutePath();
                problem = [name = file->name(), reason, kind = file->kind()] {
                    tellUnreadable(name, reason, kind);
                };
            }
            // A freshly loaded script opens at its top, with the caret there.
            promptEdit()->setSelectionStart(0);
            promptEdit()->setSelectionLength(0);
            setFileNameLabel(file->name());
        }
        promptEdit()->setVisible(true);
        promptEdit()->setFocus();

        // Forces the whole text into the prompt font, whatever the file held. A
        // text whose characters cannot fit in the editor is turned away before
        // that work and any layout, one whose wrapped lines stand too tall
        // once laid out after it.
        bool fits = promptEdit()->mayFitHeight();
        if (fits) {
            CV_EditFieldDirty = true;
            CorrectTextFormatting();
            CV_EditFieldDirty = false;
        } else {
            promptEdit()->setText(QString());
        }
        hold.reset();
        if (fits)
            fits = promptEdit()->fitsHeight();
        if (!fits)
            refuseTallScript(file ? file->name() : QString());
        if (problem)
            problem();
    }
    UpdatePrevNextBtns();
    StoreScriptsList();
    promptEdit()->setFocus();
}

int PreviousScriptRow(int selected, int rows)
{
    if (selected > 0)
        return selected - 1;
    return selected < 0 && rows > 0 ? rows - 1 : -1;
}

int NextScriptRow(int selected, int rows)
{
    return selected < rows - 1 ? selected + 1 : -1;
}

void UpdatePrevNextBtns()
{
    // One reading of the list for all four buttons.
    const ListBox *list = scriptsList();
    const int n = list->rowCount();
    const int s = list->listIndex();
    const bool previous = s > 0 || (s < 0 && n > 0);
    const bool next = s >= 0 && s < n - 1;
    RE3_Edit::instance().button(u"Edit_PrevScript_Btn"_s)->setVisible(previous);
    RE3_Prompt::instance().Prompt_PrevScript_Btn()->setVisible(previous);
    RE3_Edit::instance().button(u"Edit_NextScript_Btn"_s)->setVisible(next);
    RE3_Prompt::instance().Prompt_NextScript_Btn()->setVisible(next);
}

} // namespace FUNCTIONS
