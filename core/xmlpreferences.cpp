#include "core/xmlpreferences.h"

#include "platform/dialogs.h"
#include "platform/savefile.h"

namespace XMLPreferences {

namespace {

const QString NoReferenceMessage
    = QStringLiteral("Error Creating Preferences File!!!\n\nThe FolderItem was NIL! <InitPrefFile>");
const QString RejectedFileMessage = QStringLiteral(
    "Error Parsing the Preference File!!\n\nThe FolderItem used may not be the correct type of file!");
const QString WriteFailedMessage = QStringLiteral(
    "Error Creating Preferences File!!!\n\nYou must call InitPrefFile to initialize the preferences first!");
const QString NotInitialisedMessage
    = QStringLiteral("Error Creating Preferences File!!!\n\nYou must call InitPrefFile() to "
                     "initialize the preferences first!");
const QString WrongKindMessage
    = QStringLiteral("Preferences Error!\n\nThis Key does not match the assigned Type!\nKey: ");

void show(const QString &message)
{
    Dialogs::instance().messageBox(message);
}

// The bound file exists but could not be read: the defaults are in force, and
// the first write would replace what the user may still want back.
bool fileUnreadable = false;

// Keeps the unreadable settings file beside itself, under the same name with
// ".unreadable" added (replacing an older copy): a file is copied whole, a
// named pipe, socket or device is moved there. False when what is there could
// not be kept.
bool keepUnreadableCopy()
{
    const QString path = prefFile->absolutePath();
    return keepBeside(path, path + QStringLiteral(".unreadable"));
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

void store(const QString &key, const XMLDictionary::Value &value)
{
    if (NotInitialized() || !RightType(key, value))
        return;
    prefs->setValue(key, value);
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
    removeUnfinishedSaves(file->absolutePath() + QStringLiteral(".unreadable"));
    prefs = XMLDictionary::Dictionary::create();
    prefFile = file;
    fileUnreadable = prefFile->exists() && !XMLDictionary::LoadXML(prefs, prefFile);
    if (fileUnreadable)
        show(RejectedFileMessage);
}

void WritePrefFile()
{
    if (NotInitialized())
        return;
    // The file that could not be read is kept before anything replaces it;
    // when it cannot be kept, it is not replaced either.
    if (fileUnreadable) {
        if (!keepUnreadableCopy()) {
            show(WriteFailedMessage);
            return;
        }
        fileUnreadable = false;
    }
    // Replaced whole (written beside, then renamed): a failed write keeps the old file and prefs.
    if (!XMLDictionary::SaveXML(prefs, prefFile, false))
        show(WriteFailedMessage);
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
    show(WrongKindMessage + key);
    return false;
}

void release()
{
    prefFile.reset();
    prefs.reset();
    fileUnreadable = false;
}

} // namespace XMLPreferences
