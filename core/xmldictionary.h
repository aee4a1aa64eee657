#pragma once

#include "platform/color.h"
#include "platform/filereference.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// Typed key/value trees written to and read from XML, in two dialects:
// xmldict (the settings file) and plist (a property list). The flag `plist`
// of every call picks the dialect.
namespace XMLDictionary {

class Dictionary;
class List;
using DictionaryPtr = std::shared_ptr<Dictionary>;
using ListPtr = std::shared_ptr<List>;
// Dates are shared objects: a store hands back the very object it was given.
using DatePtr = std::shared_ptr<QDateTime>;

// The kinds a value can have.
enum class Kind
{
    Nil,
    Integer,
    Real,
    Date,
    Text,
    Bytes,
    File,
    Boolean,
    Colour,
    Dictionary,
    List,
    Other
};

// A value of some object the format has no element for; it is written as nil.
struct OtherObject
{
    std::shared_ptr<const void> object;
};

// One typed value. Containers, dates and file references are held by shared
// reference, so the same object can occur in several places of a tree.
class Value
{
public:
    Value() = default;
    Value(std::nullptr_t) { }
    Value(qint32 v)
        : m_data(v)
    { }
    Value(double v)
        : m_data(v)
    { }
    Value(bool v)
        : m_data(v)
    { }
    Value(Color v)
        : m_data(v)
    { }
    Value(const QString &v)
        : m_data(v)
    { }
    Value(const char *) = delete; // would silently become a boolean
    Value(QByteArray v)
        : m_data(std::move(v))
    { }
    Value(DatePtr v)
        : m_data(std::move(v))
    { }
    Value(FileReferencePtr v)
        : m_data(std::move(v))
    { }
    Value(DictionaryPtr v)
        : m_data(std::move(v))
    { }
    Value(ListPtr v)
        : m_data(std::move(v))
    { }
    Value(OtherObject v)
        : m_data(std::move(v))
    { }

    Kind kind() const { return Kind(m_data.index()); }
    bool isNil() const { return kind() == Kind::Nil; }

    // The held value; the kind's empty value when the kind differs.
    qint32 toInteger() const { return get<qint32>(); }
    double toReal() const { return get<double>(); }
    bool toBoolean() const { return get<bool>(); }
    Color toColor() const { return get<Color>(); }
    QString toText() const { return get<QString>(); }
    QByteArray toBytes() const { return get<QByteArray>(); }
    DatePtr toDate() const { return get<DatePtr>(); }
    FileReferencePtr toFile() const { return get<FileReferencePtr>(); }
    DictionaryPtr toDictionary() const { return get<DictionaryPtr>(); }
    ListPtr toList() const { return get<ListPtr>(); }

    // The container object itself (dictionary or list), for identity; nullptr otherwise.
    const void *container() const;

private:
    template<typename T> T get() const
    {
        const T *held = std::get_if<T>(&m_data);
        return held ? *held : T();
    }

    // The order of the alternatives follows Kind.
    std::variant<std::monostate, qint32, double, DatePtr, QString, QByteArray, FileReferencePtr, bool, Color,
        DictionaryPtr, ListPtr, OtherObject>
        m_data;
};

// A key/value dictionary that enumerates its entries in insertion order;
// replacing a value keeps the entry's place.
class Dictionary
{
public:
    static DictionaryPtr create() { return std::make_shared<Dictionary>(); }

    qint32 count() const { return qint32(m_entries.size()); }
    bool hasKey(const QString &key) const { return m_index.contains(key); }
    // The value under `key`; nil when absent.
    Value value(const QString &key) const;
    void setValue(const QString &key, const Value &value);
    void remove(const QString &key);
    void clear();

    // Entry i (0-based) in enumeration order.
    const QString &keyAt(qint32 i) const { return m_entries[i].first; }
    const Value &valueAt(qint32 i) const { return m_entries[i].second; }

private:
    QList<std::pair<QString, Value>> m_entries;
    QHash<QString, qsizetype> m_index;
};

// An ordered collection of values.
class List
{
public:
    static ListPtr create() { return std::make_shared<List>(); }

    qint32 count() const { return qint32(m_items.size()); }
    void append(const Value &value) { m_items.push_back(value); }
    void clear() { m_items.clear(); }
    // Item i, 0-based.
    const Value &at(qint32 i) const { return m_items[size_t(i)]; }

private:
    std::vector<Value> m_items;
};

// The platform's line end, used for every line of a written file.
inline constexpr char LineEnd[] = "\n";

// Writer.

// Writes the dictionary to the file, replacing it whole; false when the file cannot be written, with
// the system's reason in `reason` when given.
bool SaveXML(
    const DictionaryPtr &dictionary, const FileReferencePtr &file, bool plist, QString *reason = nullptr);
// The complete document text, with its document type line, in UTF-8.
QByteArray ExportXMLString(const DictionaryPtr &dictionary, bool plist);
// The document tree (without the document type line).
std::unique_ptr<pugi::xml_document> ExportXML(const DictionaryPtr &dictionary, bool plist);
void ParseStorage(const Value &container, pugi::xml_node element, bool plist);
void ParseStorage(const Value &container, pugi::xml_node element, std::vector<const void *> &visited,
    qint32 level, bool plist);
void IndentNode(pugi::xml_node node, qint32 level, bool closing);
qint32 StorageCount(const Value &value);
std::optional<QString> StorageKey(const Value &value, qint32 i);
Value StorageValue(const Value &value, qint32 i);

// The real-number text of the files: "-#.0##############" (0.5 gives ".5", 1 gives "1.0").
QString FormatReal(double value);
// A node serialised as markup, empty elements as "<name/>".
QByteArray Serialise(pugi::xml_node node);

// Reader. Each yields true when the document was accepted; a rejected one stores nothing.

bool LoadXML(const DictionaryPtr &dictionary, const FileReferencePtr &file);
// `text` is the file's bytes; the parser determines their encoding.
bool LoadXML(const DictionaryPtr &dictionary, const QByteArray &text);
bool LoadXML(const DictionaryPtr &dictionary, const pugi::xml_document &document);
void ParseXML(pugi::xml_node element, const Value &container);
QString NodeContents(pugi::xml_node node);
void StoreValue(const std::optional<QString> &key, const Value &value, const Value &container);
Value StorageByKey(const Value &value, const QString &key);

} // namespace XMLDictionary
