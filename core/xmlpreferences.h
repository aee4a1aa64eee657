#pragma once

#include "core/xmldictionary.h"
#include "platform/color.h"
#include "platform/filereference.h"

#include <QString>

// The settings store: one dictionary of typed settings, loaded from and
// rewritten whole to one file in the user's preferences folder. Every failure
// is shown in a message box; a setting that cannot be read yields the default.
namespace XMLPreferences {

// All settings in memory; nil until InitPrefFile has bound the store.
inline XMLDictionary::DictionaryPtr prefs;
// The settings file; nil until InitPrefFile has bound the store.
inline FileReferencePtr prefFile;

// Binds the store to the file `name` in the preferences folder and loads it when it exists.
void InitPrefFile(const QString &name);
// Rewrites the whole settings file from prefs.
void WritePrefFile();

// The stored value of the getter's kind, else `defaultValue`; never changes prefs.
QString GetPrefString(const QString &key, const QString &defaultValue);
double GetPrefReal(const QString &key, double defaultValue);
qint32 GetPrefInteger(const QString &key, qint32 defaultValue);
XMLDictionary::DatePtr GetPrefDate(const QString &key, const XMLDictionary::DatePtr &defaultValue);
Color GetPrefColor(const QString &key, Color defaultValue);
bool GetPrefBoolean(const QString &key, bool defaultValue);

// Stores the value in memory only (the caller then calls WritePrefFile);
// refused for an unbound store or a key held with another kind.
void SetPrefString(const QString &key, const QString &value);
void SetPrefReal(const QString &key, double value);
void SetPrefInteger(const QString &key, qint32 value);
void SetPrefDate(const QString &key, const XMLDictionary::DatePtr &value);
void SetPrefColor(const QString &key, Color value);
void SetPrefBoolean(const QString &key, bool value);

// True, after showing the "not initialised" message, when the store is unbound.
bool NotInitialized();
void ErrorInitMsg();
// True when the key is absent or holds a value of the same kind; else shows the type message.
bool RightType(const QString &key, const XMLDictionary::Value &value);

// The exit finaliser: drops prefFile, then prefs.
void release();

} // namespace XMLPreferences
