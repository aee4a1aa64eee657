#pragma once

#include "core/xmldictionary.h"
#include "platform/color.h"
#include "platform/filereference.h"

#include <QString>

// The settings store: one dictionary of typed settings, loaded from and
// rewritten whole to one file in the user's preferences folder. Several
// instances of the program may share the file: each write puts the keys this
// instance set over what the file holds then. Failures are shown in message
// boxes, each at most once a session; a setting that cannot be read yields the
// default.
namespace XMLPreferences {

// The largest settings file that is read. The program's own settings take a
// few kilobytes; only the script list grows, by its paths, and 16 MiB hold
// 4,000 scripts at the longest path the system takes (4,096 bytes) or 80,000
// at 160 bytes, far more than any list kept by hand. A larger file is not
// read but reported as unreadable, and moved aside (not copied) before the
// first write.
inline constexpr qint64 LargestFile = qint64(16) << 20;

// All settings in memory; nil until InitPrefFile has bound the store.
inline XMLDictionary::DictionaryPtr prefs;
// The settings file; nil until InitPrefFile has bound the store.
inline FileReferencePtr prefFile;

// Binds the store to the file `name` in the preferences folder and loads it when it exists. A file
// that cannot be read is told: a folder in its place, one too large and one the system will not read
// in words of their own, any other with the parse message.
void InitPrefFile(const QString &name);
// Rewrites the whole settings file, written whole, under a lock that keeps the
// writes of other instances out meanwhile. When another instance has written
// the file since this one last read or wrote it, its settings are read again
// and the keys set here since the last write that succeeded are put over them;
// of the script list, the rows this instance added, removed or moved since
// (see ScriptListMerge). prefs then holds that. A failure is told with the
// file's path and the system's reason, once for each kind of failure until a
// write succeeds again; the changes stay to be written with the next.
void WritePrefFile();
// Notes that this instance added the script at `path` to its list, maybe again:
// the next write of the list puts it at its place, also where the file no
// longer holds it.
void noteScriptAdded(const QString &path);
// Forgets the scripts noted as added: those the start-up put back in the list.
void forgetAddedScripts();

// The stored value of the getter's kind, else `defaultValue`; never changes prefs.
QString GetPrefString(const QString &key, const QString &defaultValue);
double GetPrefReal(const QString &key, double defaultValue);
qint32 GetPrefInteger(const QString &key, qint32 defaultValue);
XMLDictionary::DatePtr GetPrefDate(const QString &key, const XMLDictionary::DatePtr &defaultValue);
Color GetPrefColor(const QString &key, Color defaultValue);
bool GetPrefBoolean(const QString &key, bool defaultValue);

// Stores the value in memory only (the caller then calls WritePrefFile),
// replacing whatever the key held, also a value of another kind; refused for
// an unbound store.
void SetPrefString(const QString &key, const QString &value);
void SetPrefReal(const QString &key, double value);
void SetPrefInteger(const QString &key, qint32 value);
void SetPrefDate(const QString &key, const XMLDictionary::DatePtr &value);
void SetPrefColor(const QString &key, Color value);
void SetPrefBoolean(const QString &key, bool value);

// True, after showing the "not initialised" message, when the store is unbound.
bool NotInitialized();
void ErrorInitMsg();
// True when the key is absent or holds a value of the same kind; else shows the
// type message naming the key, once a session, or notes it while held.
bool RightType(const QString &key, const XMLDictionary::Value &value);

// While the start-up reads the settings, keys of another kind are noted, not
// shown; tellHeldTypeMessages then names them all in one box.
void holdTypeMessages();
void tellHeldTypeMessages();

// The exit finaliser: drops prefFile, then prefs.
void release();

} // namespace XMLPreferences
