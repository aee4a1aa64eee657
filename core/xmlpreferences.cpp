#include "core/xmlpreferences.h"

#include "core/scriptlistmerge.h"

#include "platform/dialogs.h"
#include "platform/savefile.h"
#include "platform/savelock.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace XMLPreferences {

namespace {

using namespace Qt::StringLiterals;

const QString NoReferenceMessage
    = QStringLiteral("Error Creating Preferences File!!!\n\nThe FolderItem was NIL! <InitPrefFile>");
const QString RejectedFileMessage = QStringLiteral(
    "Error Parsing the Preference File!!\n\nThe FolderItem used may not be the correct type of file!");
const QString NotInitialisedMessage
    = QStringLiteral("Error Creating Preferences File!!!\n\nYou must call InitPrefFile() to "
                     "initialize the preferences first!");
const QString WrongKindMessage
    = QStringLiteral("Preferences Error!\n\nThis Key does not match the assigned Type!\nKey: ");
const QString WrongKindsMessage
    = QStringLiteral("Preferences Error!\n\nThese Keys do not match the assigned Type!\nKeys: ");
// A box names at most so many keys; a file of thousands of them would not fit the screen.
constexpr qsizetype MostKeysNamed = 100;
const QString UnsavedNote = QStringLiteral(
    "Your changes stay in effect until you quit, and are saved with the next change that can be saved.");

void show(const QString &message)
{
    Dialogs::instance().messageBox(message);
}

QString quoted(const QString &text)
{
    return u"\u201C"_s + text + u"\u201D"_s;
}

// The bound file exists but could not be read: the defaults are in force, and
// the first write would replace what the user may still want back.
bool fileUnreadable = false;
// The start found a folder in the file's place and said that nothing can be
// saved there: the writes that fail on it say no more.
bool folderToldAtStart = false;

// Keys set since the last write that succeeded. A write puts these over what
// the file holds then, so that another instance's choices in it stay.
QSet<QString> changedKeys;
// The file as this instance last read or wrote it (a digest of its bytes);
// nothing when there was none. A file that differs was written by another.
std::optional<QByteArray> seenFile;

// A write in progress, and a change that came during it (the writer lets
// events run) and waits for the next.
bool writing = false;
bool writeAgain = false;

// Keys of another kind already told (or noted) this session, and those noted
// while held, in the order met.
QSet<QString> toldKeys;
QStringList heldKeys;
bool holding = false;

// Failed writes already told since the last write that succeeded: every change
// writes the file, and one full disk is not worth a box per change.
QSet<QString> toldFailures;

void tellFailure(const QString &message)
{
    if (toldFailures.contains(message))
        return;
    toldFailures.insert(message);
    show(message);
}

QString byteCount(qint64 bytes)
{
    return QLocale(QLocale::English).toString(bytes);
}

QString unreadableCopyPath()
{
    return prefFile->absolutePath() + u".unreadable"_s;
}

QString saveFailedMessage(const QString &reason)
{
    return u"The settings could not be saved in %1.\n\n%2\n\n%3"_s.arg(
        quoted(prefFile->absolutePath()), reason, UnsavedNote);
}

// Tells why the file at start could not be read, in the words that are true of
// it: the parse message for a file that is not a settings file, others for a
// folder, a file too large to read and a file the system would not read.
void tellUnreadableAtStart(const QFileInfo &file, const QString &reason)
{
    const QString path = quoted(file.absoluteFilePath());
    if (file.isDir()) {
        folderToldAtStart = true;
        show(u"The settings could not be read: %1 is a folder, not a settings file.\n\nThe defaults are in "
             u"effect, and no change can be saved until the folder is moved or renamed."_s.arg(path));
    } else if (file.isFile() && file.size() > LargestFile) {
        show(u"The settings file %1 was not read: it holds %2 bytes, more than the %3 bytes a settings file "
             u"may hold.\n\nThe defaults are in effect. Before the settings are next saved, the file is "
             u"moved to %4, where it stays as it is."_s.arg(
                 path, byteCount(file.size()), byteCount(LargestFile), quoted(unreadableCopyPath())));
    } else if (file.isFile() && !reason.isEmpty()) {
        show(u"The settings file %1 could not be read.\n\n%2\n\nThe defaults are in effect. Before the "
             u"settings are next saved, the file is copied to %3."_s.arg(
                 path, reason, quoted(unreadableCopyPath())));
    } else {
        show(RejectedFileMessage);
    }
}

// Keeps the unreadable settings file beside itself, under the same name with
// ".unreadable" added (replacing an older copy): a file is copied whole, a
// named pipe, socket or device is moved there, and so is a file too large to
// have been read. False with the message to tell when it could not be kept.
bool keepUnreadableFile(QString *failure)
{
    const QString path = prefFile->absolutePath();
    const QString copy = unreadableCopyPath();
    QString reason;
    if (keepBeside(path, copy, LargestFile, &reason))
        return true;
    *failure = u"The settings could not be saved in %1: the file there, which could not be read%2, could not "
               u"first be kept as %3.\n\n%4\n\nIt is left as it was. %5"_s.arg(quoted(path),
                   fileUnreadable ? u" at start"_s : QString(), quoted(copy), reason, UnsavedNote);
    return false;
}

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The script list: its count, its selection and its rows "Script1" ...
const QString ScriptRowKey = QStringLiteral("Script");
const QString CountKey = QStringLiteral("NumScripts");
const QString SelectionKey = QStringLiteral("SelectedScript");

bool inScriptList(const QString &key)
{
    if (key == CountKey || key == SelectionKey)
        return true;
    if (key.size() <= ScriptRowKey.size() || !key.startsWith(ScriptRowKey))
        return false;
    const QStringView number = QStringView(key).sliced(ScriptRowKey.size());
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A script list as the settings hold it: its paths in order, rows that hold
// none left out, and the selected path (empty for none).
struct ScriptList
{
    QStringList rows;
    QString selected;
};

ScriptList listIn(const XMLDictionary::Dictionary &entries)
{
    ScriptList list;
    const XMLDictionary::Value count = entries.value(CountKey);
    const XMLDictionary::Value selected = entries.value(SelectionKey);
    // A damaged count reads no more rows than there are keys.
    const qint32 rows
        = count.kind() == XMLDictionary::Kind::Integer ? qMin(count.toInteger(), entries.count()) : 0;
    for (qint32 i = 1; i <= rows; ++i) {
        const XMLDictionary::Value row = entries.value(ScriptRowKey + QString::number(i));
        if (row.kind() != XMLDictionary::Kind::Text || row.toText().isEmpty())
            continue;
        list.rows << row.toText();
        if (selected.kind() == XMLDictionary::Kind::Integer && selected.toInteger() == i - 1)
            list.selected = row.toText();
    }
    return list;
}

// Whether this instance stored its script list among the changes `mine`: a
// count with rows. Without a count, the list's keys are settings like any other.
bool listChanged(const QSet<QString> &mine)
{
    return prefs->value(CountKey).kind() == XMLDictionary::Kind::Integer
        && std::any_of(mine.begin(), mine.end(), inScriptList);
}

// This instance's script list, and the file's, at the last write that
// succeeded (or the read at start): what this instance did to the list since
// is what its list now differs from the first by.
ScriptList myListAtSave;
ScriptList fileListAtSave;
// Scripts this instance added since the last write of its list that succeeded.
QSet<QString> addedScripts;

// The selected row of the merged list: this instance's choice when it chose
// another row (or none) since its last write, else the file's; a selected row
// the list no longer holds gives way to the other.
qint32 selectionIn(const QStringList &rows, const QString &mine, const QString &file)
{
    const bool chosen = mine != myListAtSave.selected;
    if (chosen && mine.isEmpty())
        return -1;
    for (const QString &path : {chosen ? mine : file, chosen ? file : mine}) {
        if (const qsizetype row = path.isEmpty() ? -1 : rows.indexOf(path); row >= 0)
            return qint32(row);
    }
    return -1;
}

// The entries to write: what `file` holds (another instance's writes, or
// prefs itself) with this instance's changes, `mine`, put over it, in the
// file's order, new keys at the end. When the script list is among the
// changes, this instance's additions, removals and moves are made to the
// file's list, `fileList`, and the selection is this instance's when it chose
// another since its last write, else the file's; the list is written where
// the file has it, its count, selection and rows, and no row beyond them.
XMLDictionary::DictionaryPtr takeChangesOver(
    const XMLDictionary::Dictionary &file, const ScriptList &fileList, const QSet<QString> &mine)
{
    const bool listIsMine = listChanged(mine);
    auto merged = XMLDictionary::Dictionary::create();
    bool listWritten = false;
    const auto writeList = [&] {
        if (std::exchange(listWritten, true))
            return;
        const ScriptList now = listIn(*prefs);
        const QStringList rows
            = ScriptListMerge::merged(myListAtSave.rows, now.rows, fileList.rows, addedScripts);
        merged->setValue(CountKey, qint32(rows.size()));
        merged->setValue(SelectionKey, selectionIn(rows, now.selected, fileList.selected));
        for (qsizetype i = 0; i < rows.size(); ++i)
            merged->setValue(ScriptRowKey + QString::number(i + 1), rows[i]);
    };
    for (qint32 i = 0; i < file.count(); ++i) {
        const QString &key = file.keyAt(i);
        if (listIsMine && inScriptList(key))
            writeList();
        else if (!mine.contains(key))
            merged->setValue(key, file.valueAt(i));
        else if (prefs->hasKey(key))
            merged->setValue(key, prefs->value(key));
    }
    for (qint32 i = 0; i < prefs->count(); ++i) {
        const QString &key = prefs->keyAt(i);
        if (listIsMine && inScriptList(key))
            writeList();
        else if (mine.contains(key) && !merged->hasKey(key))
            merged->setValue(key, prefs->valueAt(i));
    }
    return merged;
}

// What one write did: whether the file now holds prefs, and what is to be told.
struct Written
{
    bool saved = false;
    QString failure;
    QString note;
};

// One write of the file under the lock of its saves: what another instance
// wrote since this one last read or wrote it is read again and this
// instance's changes are put over it; a file that cannot be read is kept
// aside first. Nothing is told here: no one waits for a person under the lock.
// Only a write that succeeds changes prefs and what is known of the file.
Written writeUnderLock(const QSet<QString> &mine)
{
    Written written;
    // Scripts added while the write lets events run are for the next one.
    const QSet<QString> added = addedScripts;
    const QString path = prefFile->absolutePath();
    const QFileInfo info(path);
    // Told at start: nothing can be saved in a folder's place.
    if (folderToldAtStart && info.isDir())
        return written;
    const SaveLock lock(path);

    // Missing or unreadable: this instance's settings are written whole. A folder
    // there holds no settings: the write below fails on it.
    XMLDictionary::DictionaryPtr entries;
    if (prefFile->exists() && !info.isDir()) {
        QByteArray now;
        const bool read = readRegularFile(path, &now, nullptr, LargestFile);
        auto theirs = XMLDictionary::Dictionary::create();
        if (read && !fileUnreadable && seenFile == digest(now)) {
            // As this instance left it: prefs is what it holds, with the changes.
        } else if (read && XMLDictionary::LoadXML(theirs, now)) {
            entries = takeChangesOver(*theirs, listIn(*theirs), mine);
        } else if (QFileInfo::exists(path)) {
            // Unreadable, at start or since: kept before anything replaces it; when it
            // cannot be kept, it is not replaced either.
            if (!keepUnreadableFile(&written.failure))
                return written;
            if (!fileUnreadable)
                written.note
                    = u"The settings file %1 was changed while the program ran, and can no longer be "
                      u"read. It is kept as %2, and the settings of this program are saved in its "
                      u"place."_s.arg(quoted(path), quoted(unreadableCopyPath()));
        }
    }
    if (!entries)
        entries = takeChangesOver(*prefs, fileListAtSave, mine);
    // Replaced whole (written beside, then renamed): a failed write keeps the old file and prefs.
    const QByteArray text = XMLDictionary::ExportXMLString(entries, false);
    QString reason;
    if (!saveFileWhole(path, text, &reason)) {
        written.failure = saveFailedMessage(reason);
        return written;
    }
    written.saved = true;
    if (listChanged(mine)) {
        myListAtSave = listIn(*prefs);
        addedScripts -= added;
    }
    fileListAtSave = listIn(*entries);
    *prefs = std::move(*entries);
    seenFile = digest(text);
    fileUnreadable = false;
    folderToldAtStart = false;
    // No file type or creator codes to clear on this platform.
    return written;
}

// The stored value under `key` when the store is bound and the kinds agree, else nothing.
std::optional<XMLDictionary::Value> stored(const QString &key, const XMLDictionary::Value &defaultValue)
{
    if (NotInitialized() || !prefs->hasKey(key) || !RightType(key, defaultValue))
        return std::nullopt;
    return prefs->value(key);
}

// A getter: the stored value converted by `to`, else the default.
template<typename T> T read(const QString &key, const T &defaultValue, T (XMLDictionary::Value::*to)() const)
{
    const auto value = stored(key, defaultValue);
    return value ? ((*value).*to)() : defaultValue;
}

// The operator's new value replaces one of another kind, which no getter could
// use: the next write stores it, and the next start reads it without a word.
void store(const QString &key, const XMLDictionary::Value &value)
{
    if (NotInitialized())
        return;
    prefs->setValue(key, value);
    changedKeys.insert(key);
}

void forgetMessages()
{
    toldKeys.clear();
    heldKeys.clear();
    holding = false;
    toldFailures.clear();
}

// What the store knows of its file, for a new binding.
void forgetFile()
{
    fileUnreadable = false;
    folderToldAtStart = false;
    changedKeys.clear();
    seenFile.reset();
    myListAtSave = {};
    fileListAtSave = {};
    addedScripts.clear();
}

} // namespace

void InitPrefFile(const QString &name)
{
    if (name.isEmpty())
        return;
    const FileReferencePtr folder = FileReference::preferencesFolder();
    const FileReferencePtr file = folder ? folder->child(name) : nullptr;
    if (!file) {
        show(NoReferenceMessage);
        return;
    }
    // A run killed just before a rename left its temporary file behind.
    removeUnfinishedSaves(file->absolutePath());
    removeUnfinishedSaves(file->absolutePath() + u".unreadable"_s);
    prefs = XMLDictionary::Dictionary::create();
    prefFile = file;
    forgetMessages();
    forgetFile();
    if (!prefFile->exists())
        return;
    // A file far larger than any settings file is refused before it is read.
    QByteArray text;
    QString reason;
    if (!readRegularFile(prefFile->absolutePath(), &text, &reason, LargestFile)) {
        fileUnreadable = true;
        tellUnreadableAtStart(QFileInfo(prefFile->absolutePath()), reason);
    } else if (!XMLDictionary::LoadXML(prefs, text)) {
        fileUnreadable = true;
        show(RejectedFileMessage);
    } else {
        seenFile = digest(text);
        myListAtSave = fileListAtSave = listIn(*prefs);
    }
}

void noteScriptAdded(const QString &path)
{
    addedScripts.insert(path);
}

void forgetAddedScripts()
{
    addedScripts.clear();
}

void WritePrefFile()
{
    if (NotInitialized())
        return;
    // A change made while a write lets events run is written after it, not inside it.
    if (writing) {
        writeAgain = true;
        return;
    }
    do {
        writeAgain = false;
        writing = true;
        // Keys set during this write stay in changedKeys for the next one.
        const QSet<QString> mine = std::exchange(changedKeys, {});
        const Written written = writeUnderLock(mine + changedKeys);
        writing = false;
        if (written.saved) {
            toldFailures.clear();
        } else {
            changedKeys += mine;
            if (!written.failure.isEmpty())
                tellFailure(written.failure);
        }
        if (!written.note.isEmpty())
            show(written.note);
    } while (writeAgain);
}

QString GetPrefString(const QString &key, const QString &defaultValue)
{
    return read(key, defaultValue, &XMLDictionary::Value::toText);
}

double GetPrefReal(const QString &key, double defaultValue)
{
    return read(key, defaultValue, &XMLDictionary::Value::toReal);
}

qint32 GetPrefInteger(const QString &key, qint32 defaultValue)
{
    return read(key, defaultValue, &XMLDictionary::Value::toInteger);
}

XMLDictionary::DatePtr GetPrefDate(const QString &key, const XMLDictionary::DatePtr &defaultValue)
{
    return read(key, defaultValue, &XMLDictionary::Value::toDate);
}

Color GetPrefColor(const QString &key, Color defaultValue)
{
    return read(key, defaultValue, &XMLDictionary::Value::toColor);
}

bool GetPrefBoolean(const QString &key, bool defaultValue)
{
    return read(key, defaultValue, &XMLDictionary::Value::toBoolean);
}

void SetPrefString(const QString &key, const QString &value)
{
    store(key, value);
}

void SetPrefReal(const QString &key, double value)
{
    store(key, value);
}

void SetPrefInteger(const QString &key, qint32 value)
{
    store(key, value);
}

void SetPrefDate(const QString &key, const XMLDictionary::DatePtr &value)
{
    store(key, value);
}

void SetPrefColor(const QString &key, Color value)
{
    store(key, value);
}

void SetPrefBoolean(const QString &key, bool value)
{
    store(key, value);
}

bool NotInitialized()
{
    if (prefs && prefFile)
        return false;
    ErrorInitMsg();
    return true;
}

void ErrorInitMsg()
{
    show(NotInitialisedMessage);
}

bool RightType(const QString &key, const XMLDictionary::Value &value)
{
    if (!prefs || !prefs->hasKey(key) || prefs->value(key).kind() == value.kind())
        return true;
    // Every read of the key would say the same again.
    if (!toldKeys.contains(key)) {
        toldKeys.insert(key);
        if (holding)
            heldKeys << key;
        else
            show(WrongKindMessage + key);
    }
    return false;
}

void holdTypeMessages()
{
    holding = true;
}

void tellHeldTypeMessages()
{
    holding = false;
    const QStringList keys = std::exchange(heldKeys, {});
    if (keys.size() == 1) {
        show(WrongKindMessage + keys.first());
    } else if (keys.size() > 1) {
        QString named = keys.first(MostKeysNamed < keys.size() ? MostKeysNamed : keys.size()).join(u", "_s);
        if (keys.size() > MostKeysNamed)
            named += u" and %1 more"_s.arg(keys.size() - MostKeysNamed);
        show(WrongKindsMessage + named);
    }
}

void release()
{
    prefFile.reset();
    prefs.reset();
    forgetFile();
    forgetMessages();
}

} // namespace XMLPreferences
