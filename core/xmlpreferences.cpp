#include "core/xmlpreferences.h"

#include "platform/dialogs.h"
#include "platform/savefile.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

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

void tellSaveFailed(const QString &reason)
{
    tellFailure(u"The settings could not be saved in %1.\n\n%2\n\n%3"_s.arg(
        quoted(prefFile->absolutePath()), reason, UnsavedNote));
}

// Keeps the unreadable settings file beside itself, under the same name with
// ".unreadable" added (replacing an older copy): a file is copied whole, a
// named pipe, socket or device is moved there, and so is a file too large to
// have been read. A failure is told; false then.
bool keepUnreadableFile()
{
    const QString path = prefFile->absolutePath();
    const QString copy = path + u".unreadable"_s;
    QString reason;
    if (keepBeside(path, copy, LargestFile, &reason))
        return true;
    tellFailure(u"The settings could not be saved in %1: the file there, which could not be read at "
                u"start, could not first be kept as %2.\n\n%3\n\nIt is left as it was. %4"_s.arg(
                    quoted(path), quoted(copy), reason, UnsavedNote));
    return false;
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
}

void forgetMessages()
{
    toldKeys.clear();
    heldKeys.clear();
    holding = false;
    toldFailures.clear();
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
    // A file far larger than any settings file is refused before it is read.
    QByteArray text;
    fileUnreadable = prefFile->exists()
        && !(readRegularFile(prefFile->absolutePath(), &text, nullptr, LargestFile)
            && XMLDictionary::LoadXML(prefs, text));
    if (fileUnreadable)
        show(RejectedFileMessage);
}

void WritePrefFile()
{
    if (NotInitialized())
        return;
    // The file that could not be read is kept before anything replaces it;
    // when it cannot be kept, it is not replaced either. A folder there holds
    // no settings: the write below fails on it.
    if (fileUnreadable && !QFileInfo(prefFile->absolutePath()).isDir()) {
        if (!keepUnreadableFile())
            return;
        fileUnreadable = false;
    }
    // Replaced whole (written beside, then renamed): a failed write keeps the old file and prefs.
    QString reason;
    if (XMLDictionary::SaveXML(prefs, prefFile, false, &reason))
        toldFailures.clear();
    else
        tellSaveFailed(reason);
    // No file type or creator codes to clear on this platform.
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
    fileUnreadable = false;
    forgetMessages();
}

} // namespace XMLPreferences
