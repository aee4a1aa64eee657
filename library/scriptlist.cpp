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
#include <QTextDocument>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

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

// The file the editor's text was read from, and how it was written; no path
// while the editor holds a new script or one whose file could not be read.
struct OpenedScript
{
    QString path;
    ScriptFileForm form;
    // The operator agreed that its file, plain text, keeps no styles: saves
    // do not ask again while it stays in the editor.
    bool stylesAgreed = false;
};
OpenedScript openedScript;

// A script too long for the editor: the operator is told, and nothing of it
// stays in the editor and no row is selected, so no save can write over it.
void refuseTallScript(const QString &name)
{
    openedScript = {};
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

// "a, b and c"
QString listInWords(const QStringList &items)
{
    if (items.size() < 2)
        return items.value(0);
    return items.first(items.size() - 1).join(u", "_s) + u" and "_s + items.last();
}

// True when the file's name ends in ".suffix", in any case.
bool hasSuffix(const QString &path, QStringView suffix)
{
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

// True when a save into `path` writes plain text: into the file the script was
// read from as plain text (unless it is named .rtf), or into another file
// named .txt. Everything else, a .txt that holds RTF too, is written as RTF.
bool savesPlainText(const QString &path)
{
    if (path == openedScript.path)
        return openedScript.form.plainText && !hasSuffix(path, u"rtf");
    return hasSuffix(path, u"txt");
}

// The names of the kinds `flags` holds, in the order of `names`.
template<typename Flags, typename Kind, std::size_t N>
QStringList namesOf(Flags flags, const std::pair<Kind, const char16_t *> (&names)[N])
{
    QStringList found;
    for (const auto &[kind, name] : names) {
        if (flags.testFlag(kind))
            found << QString::fromUtf16(name);
    }
    return found;
}

// A question before a save that would lose something: the action saves
// anyway, the alternate saves under a new name, or Cancel.
Dialogs::Button askBeforeSaving(
    const QString &message, const QString &explanation, const QString &action, const QString &alternate)
{
    Dialogs::Confirmation question;
    question.icon = Dialogs::CautionIcon;
    question.actionCaption = action;
    question.alternateVisible = true;
    question.alternateCaption = alternate;
    question.cancelVisible = true;
    question.message = message;
    question.explanation = explanation;
    return Dialogs::instance().confirm(question);
}

// Asks before a save drops what the RTF file held that the editor does not:
// Save Anyway (Action), Save As (Alternate) or Cancel.
Dialogs::Button askToDropSkippedContent(const QString &name, RtfReader::Skipped skipped)
{
    using Skip = RtfReader::Skip;
    static const std::pair<Skip, const char16_t *> kinds[] = {
        {Skip::Pictures, u"pictures and drawings"},
        {Skip::Objects, u"embedded objects, such as charts and spreadsheets"},
        {Skip::Tables, u"tables: their text stays, with tabs between the cells"},
        {Skip::Footnotes, u"footnotes and endnotes"},
        {Skip::Links, u"links: their text stays, without the address it leads to"},
        {Skip::Fields, u"fields such as dates and page numbers: the text they show now stays"},
        {Skip::Bookmarks, u"bookmarks"},
        {Skip::Comments, u"comments"},
        {Skip::HeadersAndFooters, u"headers and footers"},
        {Skip::HiddenText, u"hidden text"},
        {Skip::IndexEntries, u"index and table-of-contents entries"},
        {Skip::TrackedChanges,
            u"tracked changes: the script reads with them accepted, and the text they "
            u"deleted goes"},
        {Skip::Equations, u"equations"},
    };
    QStringList lines = namesOf(skipped, kinds);
    for (QString &line : lines)
        line.prepend(u"\u2022 "_s);
    return askBeforeSaving(u"Save %1 without the content the editor does not show?"_s.arg(quoted(name)),
        u"When it was opened, %1 held content that the editor does not show and a save cannot keep:\n\n"
        u"%2\n\nSaving over it drops that content from the file. Save As saves the script under a new "
        u"name and leaves %1 as it is."_s.arg(quoted(name), lines.join(u'\n')),
        u"Save Anyway"_s, u"Save As\u2026"_s);
}

// Asks before a save into a plain-text file drops the styles parts of the
// script have: Save as Plain Text (Action), Save as RTF (Alternate) or Cancel.
Dialogs::Button askToDropStyles(const QString &name, StyledTextField::OwnStyles styles)
{
    using Style = StyledTextField::OwnStyle;
    static const std::pair<Style, const char16_t *> kinds[] = {
        {Style::Bold, u"bold type"},
        {Style::Italic, u"italic type"},
        {Style::Underline, u"underlining"},
        {Style::Color, u"text colour"},
        {Style::Highlight, u"highlighting"},
        {Style::Font, u"font"},
        {Style::Size, u"font size"},
        {Style::Alignment, u"paragraph alignment"},
    };
    return askBeforeSaving(u"Save %1 as plain text, without its styles?"_s.arg(quoted(name)),
        u"%1 is a plain text file: it keeps the characters of the script, but not the %2 that parts of it "
        u"have. Save as RTF saves the script with its styles under a new name, as an RTF file, and leaves "
        u"%1 as it is."_s.arg(quoted(name), listInWords(namesOf(styles, kinds))),
        u"Save as Plain Text"_s, u"Save as RTF\u2026"_s);
}

// The file at `path` chosen for a save; nullptr for no path (a cancelled
// dialog), and, told, when its folder has gone.
FileReferencePtr saveTarget(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    FileReferencePtr target = FileReference::resolve(path);
    if (!target)
        tellSaveFailed(QFileInfo(path).fileName(),
            u"Its folder %1 no longer exists."_s.arg(QFileInfo(path).absolutePath()), path);
    return target;
}

// The save dialog of scripts, opened in `folder` (the documents folder when empty).
FileReferencePtr chooseSaveTarget(const QString &folder)
{
    const Dialogs::FileType scriptType {u"script"_s, {u"rtf"_s}};
    return saveTarget(Dialogs::instance().saveFile(scriptType, u"Script"_s, folder));
}

// True when something may be written at `target`: a file or nothing, and a
// file the editor never read only when the operator agrees.
bool mayWriteTo(const FileReference &target)
{
    const FileReference::Kind kind = target.kind();
    if (holdsNoFile(kind)) {
        tellNothingSavedInItsPlace(target.name(), kind);
        return false;
    }
    return mayReplace(target, kind);
}

// Writes the editor's text to `target`, as plain text or RTF; after a save
// dialog (`addRow`) the file becomes the list's last row, selected.
bool writeScript(const FileReference &target, bool plainText, bool addRow)
{
    const QString path = target.absolutePath();
    const QTextDocument &doc = *promptEdit()->document();
    // Plain text over its own file keeps the file's byte-order mark and line ends.
    ScriptFileForm form = plainText && path == openedScript.path ? openedScript.form : ScriptFileForm {};
    QString reason;
    const bool written
        = plainText ? savePlainText(path, doc, form, &reason) : saveStyledText(path, doc, &reason);
    // A write that failed leaves the changes unsaved: the caller stays and the flag stays set.
    if (!written) {
        tellSaveFailed(target.name(), reason, path);
        return false;
    }
    if (path == unreadScriptPath)
        unreadScriptPath.clear();
    // The file holds what the editor holds now, and nothing beside it.
    form.plainText = plainText;
    form.skipped = {};
    openedScript = {path, form, false};
    if (addRow)
        FUNCTIONS::AddScript(path, true);
    CV_EditFieldDirty = false;
    setFileNameLabel(target.name());
    return true;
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
    // Added here: the next store puts it back though another instance removed it meanwhile.
    XMLPreferences::noteScriptAdded(absolutePath);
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
    const ListBox *list = scriptsList();
    const int row = list->listIndex();
    const QString rowPath = row >= 0 ? list->cell(row, 1) : QString();
    // The dialog opens beside the current script; a new script's in the documents folder.
    const QString folder = row >= 0 ? QFileInfo(rowPath).absolutePath() : QString();
    saveAs = saveAs || row < 0;
    const FileReferencePtr target = saveAs ? chooseSaveTarget(folder) : saveTarget(rowPath);
    if (!target || !mayWriteTo(*target))
        return false;

    // What the file holds that the editor does not, or the styles a plain
    // text cannot keep, go only when the operator agrees.
    const QString path = target->absolutePath();
    const bool plainText = savesPlainText(path);
    if (!plainText && path == openedScript.path && openedScript.form.skipped) {
        switch (askToDropSkippedContent(target->name(), openedScript.form.skipped)) {
        case Dialogs::Button::Action:
            break;
        case Dialogs::Button::Alternate:
            return SaveScript(true);
        case Dialogs::Button::Cancel:
            return false;
        }
    } else if (plainText && !(path == openedScript.path && openedScript.stylesAgreed)) {
        if (const StyledTextField::OwnStyles styles = promptEdit()->ownStyles()) {
            switch (askToDropStyles(target->name(), styles)) {
            case Dialogs::Button::Action:
                if (!writeScript(*target, true, saveAs))
                    return false;
                openedScript.stylesAgreed = true;
                return true;
            case Dialogs::Button::Alternate: {
                // RTF whatever name is chosen: the operator asked for the styles to be kept.
                const FileReferencePtr copy = chooseSaveTarget(QFileInfo(path).absolutePath());
                return copy && mayWriteTo(*copy) && writeScript(*copy, false, true);
            }
            case Dialogs::Button::Cancel:
                return false;
            }
        }
    }
    return writeScript(*target, plainText, saveAs);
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
        openedScript = {};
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
            ScriptFileForm form;
            if (file->kind() == FileReference::Kind::None) {
                promptEdit()->setText(QString());
                unreadScriptPath = file->absolutePath();
                problem = [name = file->name(), path = file->absolutePath()] {
                    tellNotFound(name, path);
                };
            } else if (!loadStyledText(file->absolutePath(), *promptEdit()->document(), &reason, &form)) {
                promptEdit()->setText(QString());
                unreadScriptPath = file->absolutePath();
                problem = [name = file->name(), reason, kind = file->kind()] {
                    tellUnreadable(name, reason, kind);
                };
            } else {
                openedScript = {file->absolutePath(), form};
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
