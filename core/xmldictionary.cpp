/*
 * Converts trees of typed Values (Dictionary and List containers) to XML text and back, in the
 * xmldict or plist form picked by the plist flag. Writing runs ExportXML, then ParseStorage, which
 * walks a container by index through StorageCount, StorageKey and StorageValue. For each entry it
 * appends a key element and a value element, and IndentNode puts line-end-and-tab text nodes
 * around them; Serialise then turns the pugixml tree into markup without recursion, and
 * ExportXMLString adds the declaration and document type. Reading runs LoadXML, checks the root
 * and version, then ParseXML and parseElement, which pair each key element with the next element
 * and store what elementValue makes of it through StoreValue.
 */
#include "core/xmldictionary.h"

#include "core/conversions.h"
#include "platform/cooperative.h"
#include "platform/savefile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace XMLDictionary {

namespace {

constexpr char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// ExportXMLString puts this line, or PlistDoctype for the plist form, between the declaration line
// and the root element.
constexpr char XmldictDoctype[] = "<!DOCTYPE xmldict PUBLIC \"-//Pellorin//DTD XMLDICT 1.1//EN\" "
                                  "\"https://www.corvel-project.org/DTDs/XMLDictionary-1.1.dtd\">";
constexpr char PlistDoctype[] = "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                "\"https://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
// Used by base64Lines: 45 encoded characters per line of a data or file element.
constexpr int Base64LineWidth = 45;
// Deeper nesting than any settings file needs is not read, so that a hostile
// file cannot exhaust the stack.
constexpr int MaxNesting = 256;

bool named(pugi::xml_node node, const char *name)
{
    // pugixml gives an empty name for text nodes and null nodes, so only elements can match a
    // non-empty name.
    return std::strcmp(node.name(), name) == 0;
}

void setText(pugi::xml_node element, const QString &text)
{
    // Appends a new text child and leaves any existing children as they are.
    element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

// A number text as the files hold it; nothing for a text that is no number.
std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    // Leading and trailing blanks are allowed, so "  2.5\n" reads as 2.5; an empty or non-numeric
    // text gives nothing.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Whole numbers beyond 32 bits saturate; fractions are cut toward zero.
qint32 readInteger(const QString &text)
{
    bool ok = false;
    const qlonglong whole = text.trimmed().toLongLong(&ok);
    constexpr qint32 low = std::numeric_limits<qint32>::min();
    constexpr qint32 high = std::numeric_limits<qint32>::max();
    // For example, "3000000000" parses as a qlonglong and clamps to 2147483647. A text such as
    // "2.7" fails the whole-number parse, so it goes through readNumber and integer(); a
    // non-number ends up as integer(0.0).
    if (ok)
        return qint32(std::clamp<qlonglong>(whole, low, high));
    return integer(readNumber(text).value_or(0.0));
}

std::optional<Color> readColor(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A bare "#" or text without the leading "#" is no colour.
    if (!trimmed.startsWith(u'#') || trimmed.size() == 1)
        return std::nullopt;
    const QString digits = trimmed.mid(1);
    const bool allHex = std::all_of(
        digits.cbegin(), digits.cend(), [](QChar c) { return c.unicode() < 128 && isxdigit(c.unicode()); });
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // Six hex digits at most in value: "#FF8000" gives 0xFF8000, "#1000000" is rejected. Fewer
    // digits are allowed, so "#FF" gives 0xFF.
    if (!allHex || !ok || value > 0xFFFFFFu)
        return std::nullopt;
    return Color(value);
}

bool isXmlSpace(const char *text)
{
    // True when every character is a blank, tab, CR or LF; an empty text counts as space too,
    // because 0 equals 0.
    return std::strspn(text, " \t\r\n") == std::strlen(text);
}

// The parser reads a fragment, so that what lies outside the root stays visible: a document has one
// element, with only white space, comments and processing instructions beside it, and its
// declaration and document type before it.
bool hasOneRoot(const pugi::xml_document &document)
{
    int elements = 0;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        yieldToOthers();
        switch (node.type()) {
        case pugi::node_element:
            // Elements are only counted here; more than one, such as "<a/><b/>", fails the check
            // after the loop.
            ++elements;
            break;
        case pugi::node_pcdata:
            // Non-blank text beside the root makes the document invalid.
            if (!isXmlSpace(node.value()))
                return false;
            break;
        case pugi::node_cdata:
            return false;
        case pugi::node_declaration:
        case pugi::node_doctype:
            // A declaration or document type after the root, such as "<a/><!DOCTYPE a>", is
            // rejected.
            if (elements > 0)
                return false;
            break;
        default:
            break;
        }
    }
    return elements == 1;
}

double versionOf(pugi::xml_node root)
{
    // A missing or non-numeric version attribute reads as 0, and so passes the caller's
    // upper-bound checks.
    const double version = readNumber(QString::fromUtf8(root.attribute("version").value())).value_or(0.0);
    // A "nan" version text is also mapped to 0.
    return std::isnan(version) ? 0.0 : version;
}

// The encoder's lines: 45 characters each, the last one shorter or empty.
QList<QByteArray> base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QList<QByteArray> lines;
    qsizetype start = 0;
    // The do-while makes empty input still give one empty line. For example, 40 bytes encode to 56
    // characters, giving lines of 45 and 11; 33 bytes give 44 characters, one line.
    do {
        lines << encoded.mid(start, Base64LineWidth);
        start += Base64LineWidth;
    } while (start < encoded.size());
    return lines;
}

void appendBase64(pugi::xml_node element, const QByteArray &bytes, qint32 level)
{
    for (const QByteArray &line : base64Lines(bytes)) {
        yieldToOthers();
        pugi::xml_node text = element.append_child(pugi::node_pcdata);
        text.set_value(line.constData());
        // Each base64 line is its own text node preceded by a line end and level tabs; the caller
        // adds the closing indent through closing.
        IndentNode(text, level, false);
    }
}

void appendEscaped(QByteArray &out, const char *text, bool attribute)
{
    for (const char *c = text; *c; ++c) {
        switch (*c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            // A raw CR would come back as a line feed.
            out += "&#13;";
            break;
        case '"':
            // A quote needs escaping only inside the double-quoted attribute value; in element
            // text it is kept as is.
            out += attribute ? "&quot;" : "\"";
            break;
        case '\n':
        case '\t':
            if (attribute) {
                // In attributes, XML attribute-value normalisation would turn a raw line feed or
                // tab into a space, so they become character references, e.g. tab gives "&#9;".
                out += "&#" + QByteArray::number(int(*c)) + ';';
                break;
            }
            [[fallthrough]];
        default:
            out += *c;
        }
    }
}

// Writes the markup of one node that has no children of its own, or the start
// tag of an element that has (returning true then).
bool openNode(QByteArray &out, pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_element: {
        out += '<';
        out += node.name();
        for (pugi::xml_attribute attribute : node.attributes()) {
            out += ' ';
            out += attribute.name();
            out += "=\"";
            appendEscaped(out, attribute.value(), true);
            out += '"';
        }
        // Only elements without any child take the short "<name/>" form; the caller descends into
        // the others.
        if (!node.first_child()) {
            out += "/>";
            return false;
        }
        out += '>';
        return true;
    }
    case pugi::node_pcdata:
        appendEscaped(out, node.value(), false);
        return false;
    case pugi::node_cdata:
        // CDATA, comment and processing-instruction contents are written as they are stored,
        // without escaping.
        out += QByteArray("<![CDATA[") + node.value() + "]]>";
        return false;
    case pugi::node_comment:
        out += QByteArray("<!--") + node.value() + "-->";
        return false;
    case pugi::node_pi:
        // The space is only written when the instruction has content, so "<?name?>" stays without
        // a trailing blank.
        out += QByteArray("<?") + node.name() + (*node.value() ? " " : "") + node.value() + "?>";
        return false;
    case pugi::node_doctype:
        out += QByteArray("<!DOCTYPE ") + node.value() + '>';
        return false;
    case pugi::node_document:
        // The document node writes no markup of its own; its children are walked.
        return bool(node.first_child());
    default:
        // Other node types, declarations among them, write nothing, so ExportXMLString adds the
        // declaration itself.
        return false;
    }
}

void closeNode(QByteArray &out, pugi::xml_node node)
{
    if (node.type() == pugi::node_element)
        out += QByteArray("</") + node.name() + '>';
}

// The value element for v inside `element`, filled; closing tells whether it gets a closing indent.
pugi::xml_node appendValue(pugi::xml_node element, const Value &v, std::vector<const void *> &visited,
    qint32 level, bool plist, bool &closing)
{
    // The element for a value the dialect cannot hold: "false" in plist, "null" in xmldict.
    const char *const nothing = plist ? "false" : "null";
    switch (v.kind()) {
    case Kind::Integer: {
        pugi::xml_node node = element.append_child("integer");
        // Text children of value elements carry no indent; only elements set closing are given
        // line ends inside.
        setText(node, QString::number(v.toInteger()));
        return node;
    }
    case Kind::Real: {
        pugi::xml_node node = element.append_child("real");
        setText(node, FormatReal(v.toReal()));
        return node;
    }
    case Kind::Date: {
        if (!v.toDate())
            return element.append_child(nothing);
        pugi::xml_node node = element.append_child("date");
        setText(node, v.toDate()->toString(Qt::ISODateWithMs));
        return node;
    }
    case Kind::Text: {
        pugi::xml_node node = element.append_child("string");
        setText(node, v.toText());
        return node;
    }
    case Kind::Dictionary:
    case Kind::List: {
        pugi::xml_node node = element.append_child(v.kind() == Kind::Dictionary ? "dict" : "array");
        // Entries go one level deeper. If this container was already visited anywhere in the walk,
        // ParseStorage returns at once and the element stays empty.
        ParseStorage(v, node, visited, level + 1, plist);
        // closing places the end tag on its own line at the element's own level.
        closing = true;
        return node;
    }
    case Kind::Bytes: {
        pugi::xml_node node = element.append_child("data");
        // The base64 lines are indented at the data element's own level, not one deeper.
        appendBase64(node, v.toBytes(), level);
        closing = true;
        return node;
    }
    case Kind::File: {
        if (plist || !v.toFile())
            return element.append_child(nothing);
        pugi::xml_node node = element.append_child("file");
        appendBase64(node, v.toFile()->persistentForm(), level);
        closing = true;
        return node;
    }
    case Kind::Boolean:
        return element.append_child(v.toBoolean() ? "true" : "false");
    case Kind::Colour: {
        if (plist)
            return element.append_child(nothing);
        pugi::xml_node node = element.append_child("color");
        // Hex without padding: 0xFF8000 gives "#FF8000", 0xFF gives "#FF", which readColor reads
        // back.
        setText(node, u'#' + QString::number(v.toColor().value, 16).toUpper());
        return node;
    }
    case Kind::Nil:
    case Kind::Other:
        break;
    }
    return element.append_child(nothing);
}

// The value an element stands for; nothing for an element that yields no value.
std::optional<Value> elementValue(
    pugi::xml_node child, const Value &container, const std::optional<QString> &key, int depth);

void parseElement(pugi::xml_node element, const Value &container, int depth)
{
    std::optional<QString> pendingKey;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        yieldToOthers();
        if (child.type() != pugi::node_element)
            continue;
        // A key is taken only when none is pending. A second key in a row goes to elementValue as
        // a value, yields nothing, and both keys are dropped.
        if (!pendingKey && named(child, "key")) {
            pendingKey = NodeContents(child);
            continue;
        }
        // Only a value of this kind is stored; an element that yields nothing still clears the
        // pending key, so the key never pairs with a later element.
        if (const std::optional<Value> value = elementValue(child, container, pendingKey, depth))
            StoreValue(pendingKey, *value, container);
        // The key is used up whether or not a value was stored, and in a list it is ignored by
        // StoreValue.
        pendingKey.reset();
    }
}

std::optional<Value> elementValue(
    pugi::xml_node child, const Value &container, const std::optional<QString> &key, int depth)
{
    if (named(child, "null"))
        return Value();
    if (named(child, "integer"))
        return Value(readInteger(NodeContents(child)));
    if (named(child, "real"))
        return Value(readNumber(NodeContents(child)).value_or(0.0));
    if (named(child, "date")) {
        auto date = std::make_shared<QDateTime>(
            QDateTime::fromString(NodeContents(child).trimmed(), Qt::ISODateWithMs));
        // An unparsable date gives no value, so nothing is stored under its key.
        if (!date->isValid())
            return std::nullopt;
        return Value(date);
    }
    if (named(child, "string"))
        return Value(NodeContents(child));
    if (named(child, "dict")) {
        // depth counts containers from the element given to ParseXML (0); deeper dict or array
        // subtrees are skipped whole.
        if (depth >= MaxNesting)
            return std::nullopt;
        DictionaryPtr dictionary;
        if (key && container.toDictionary())
            dictionary = container.toDictionary()->value(*key).toDictionary();
        if (!dictionary)
            dictionary = Dictionary::create();
        parseElement(child, Value(dictionary), depth + 1);
        return Value(dictionary);
    }
    if (named(child, "array")) {
        if (depth >= MaxNesting)
            return std::nullopt;
        ListPtr list = List::create();
        parseElement(child, Value(list), depth + 1);
        return Value(list);
    }
    if (named(child, "data"))
        return Value(QByteArray::fromBase64(NodeContents(child).toLatin1()));
    if (named(child, "file")) {
        FileReferencePtr file
            = FileReference::fromPersistentForm(QByteArray::fromBase64(NodeContents(child).toLatin1()));
        // A file element whose persistent form is refused yields no value.
        if (!file)
            return std::nullopt;
        return Value(file);
    }
    if (named(child, "true"))
        return Value(true);
    if (named(child, "false"))
        return Value(false);
    if (named(child, "color")) {
        if (const std::optional<Color> color = readColor(NodeContents(child)))
            return Value(*color);
        return std::nullopt;
    }
    // Unknown element names, "key" among them, yield no value.
    return std::nullopt;
}

} // namespace

const void *Value::container() const
{
    // The pointer identifies the container object, so two Values sharing one dictionary give the
    // same identity for ParseStorage's visited list.
    if (const auto *dictionary = std::get_if<DictionaryPtr>(&m_data))
        return dictionary->get();
    if (const auto *list = std::get_if<ListPtr>(&m_data))
        return list->get();
    return nullptr;
}

Value Dictionary::value(const QString &key) const
{
    const auto found = m_index.constFind(key);
    // m_index maps each key to its position in m_entries.
    return found == m_index.cend() ? Value() : m_entries[*found].second;
}

void Dictionary::setValue(const QString &key, const Value &value)
{
    const auto found = m_index.constFind(key);
    if (found != m_index.cend()) {
        // Replacing a value keeps the entry's position in the enumeration order.
        m_entries[*found].second = value;
        return;
    }
    m_index.insert(key, m_entries.size());
    m_entries.append({key, value});
}

void Dictionary::remove(const QString &key)
{
    const auto found = m_index.constFind(key);
    if (found == m_index.cend())
        return;
    m_entries.removeAt(*found);
    // removeAt shifts every later entry down by one, so the index is rebuilt. For example, with a,
    // b, c removing a puts b at 0 and c at 1.
    m_index.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(m_entries[i].first, i);
}

void Dictionary::clear()
{
    // Moved out first: a dictionary that holds itself may be destroyed by the clearing.
    auto entries = std::move(m_entries);
    // The moved-out entries are released when entries goes out of scope, after both members are
    // already empty.
    m_entries.clear();
    m_index.clear();
}

QString FormatReal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // 'f' with 15 places always gives a decimal point, e.g. 0.5 gives "0.500000000000000".
    QString text = QString::number(value, 'f', 15);
    const qsizetype point = text.indexOf(u'.');
    qsizetype end = text.size();
    // Trailing zeros are cut but one digit after the point stays: "1.000…" gives "1.0", "0.500…"
    // gives "0.5".
    while (end > point + 2 && text[end - 1] == u'0')
        --end;
    text.truncate(end);
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    if (text.startsWith(u'0'))
        text.remove(0, 1);
    // A value that rounds to zero is not negative.
    const bool zero = text == QStringLiteral(".0");
    // For example, -1e-16 formats as "-0.000000000000000", is trimmed to ".0", and is returned
    // without a sign.
    if (negative && !zero)
        text.prepend(u'-');
    return text;
}

QByteArray Serialise(pugi::xml_node top)
{
    // Iterative, so that deep trees cannot exhaust the stack.
    QByteArray out;
    pugi::xml_node node = top;
    while (true) {
        // A node with children gets its start tag and is entered first, giving a depth-first walk
        // in document order.
        if (openNode(out, node)) {
            node = node.first_child();
            continue;
        }
        // Once a subtree is done, climb to the nearest ancestor that has a next sibling, closing
        // each element passed. Climbing stops at top, so siblings of top are never written.
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            closeNode(out, node);
        }
        // A top without children ends here at once, after its "<name/>" or text.
        if (node == top)
            break;
        node = node.next_sibling();
    }
    return out;
}

bool SaveXML(const DictionaryPtr &dictionary, const FileReferencePtr &file, bool plist, QString *reason)
{
    if (!file)
        return false;
    // No type and creator codes exist here to clear.
    return saveFileWhole(file->absolutePath(), ExportXMLString(dictionary, plist), reason);
}

QByteArray ExportXMLString(const DictionaryPtr &dictionary, bool plist)
{
    const QByteArray text = XmlDeclaration + Serialise(*ExportXML(dictionary, plist));
    const qsizetype lineEnd = text.indexOf(LineEnd);
    // The tree's text begins with the root's leading line end, so split falls just after the
    // declaration, e.g. "<?xml…?>\n<xmldict…" gets the document type line put between the two.
    const qsizetype split = lineEnd < 0 ? text.size() : lineEnd + qsizetype(std::strlen(LineEnd));
    return text.left(split) + (plist ? PlistDoctype : XmldictDoctype) + LineEnd + text.mid(split);
}

std::unique_ptr<pugi::xml_document> ExportXML(const DictionaryPtr &dictionary, bool plist)
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child(plist ? "plist" : "xmldict");
    root.append_attribute("version") = plist ? "1.0" : "1.1";
    if (plist) {
        pugi::xml_node dict = root.append_child("dict");
        // Entries are added before IndentNode on these elements, because IndentNode appends the
        // closing line end as the last child; done earlier, it would come before the entries.
        ParseStorage(Value(dictionary), dict, true);
        IndentNode(root, 0, true);
        // In plist the dict sits at level 0 like the root, and its entries at level 1.
        IndentNode(dict, 0, true);
    } else {
        ParseStorage(Value(dictionary), root, false);
        IndentNode(root, 0, true);
    }
    // Gives the file a final line end after the root's end tag.
    document->append_child(pugi::node_pcdata).set_value(LineEnd);
    return document;
}

void ParseStorage(const Value &container, pugi::xml_node element, bool plist)
{
    std::vector<const void *> visited;
    // Top-level entries are indented one tab, and the visited list starts empty for each export.
    ParseStorage(container, element, visited, 1, plist);
}

void ParseStorage(const Value &container, pugi::xml_node element, std::vector<const void *> &visited,
    qint32 level, bool plist)
{
    const void *const identity = container.container();
    for (const void *seen : visited) {
        yieldToOthers();
        if (seen == identity)
            return;
    }
    // Entries are never popped, so a shared container met on a later branch is also written empty.
    visited.push_back(identity);

    const qint32 count = StorageCount(container);
    for (qint32 i = 0; i < count; ++i) {
        yieldToOthers();
        // Lists yield no key, so their items get no key element.
        if (const std::optional<QString> key = StorageKey(container, i)) {
            pugi::xml_node keyElement = element.append_child("key");
            setText(keyElement, *key);
            IndentNode(keyElement, level, false);
        }
        bool closing = false;
        const pugi::xml_node valueElement
            = appendValue(element, StorageValue(container, i), visited, level, plist, closing);
        // The indent goes before the value element; when closing is set, one more indent at the
        // same level goes before its end tag.
        IndentNode(valueElement, level, closing);
    }
}

void IndentNode(pugi::xml_node node, qint32 level, bool closing)
{
    std::string indent = LineEnd;
    for (qint32 i = 0; i < level; ++i) {
        yieldToOthers();
        indent += '\t';
    }
    // For example, level 2 inserts "\n\t\t" before node. The node must have a parent.
    node.parent().insert_child_before(pugi::node_pcdata, node).set_value(indent.c_str());
    if (closing)
        node.append_child(pugi::node_pcdata).set_value(indent.c_str());
}

qint32 StorageCount(const Value &value)
{
    if (const DictionaryPtr dictionary = value.toDictionary())
        return dictionary->count();
    if (const ListPtr list = value.toList())
        return list->count();
    return 0;
}

std::optional<QString> StorageKey(const Value &value, qint32 i)
{
    const DictionaryPtr dictionary = value.toDictionary();
    // Lists and out-of-range indexes have no key.
    if (!dictionary || i < 0 || i >= dictionary->count())
        return std::nullopt;
    return dictionary->keyAt(i);
}

Value StorageValue(const Value &value, qint32 i)
{
    if (const DictionaryPtr dictionary = value.toDictionary())
        return i >= 0 && i < dictionary->count() ? dictionary->valueAt(i) : Value();
    if (const ListPtr list = value.toList())
        return i >= 0 && i < list->count() ? list->at(i) : Value();
    return Value();
}

bool LoadXML(const DictionaryPtr &dictionary, const FileReferencePtr &file)
{
    if (!file)
        return false;
    // Only a regular file is read: a named pipe would hold the start-up until something wrote to it.
    QByteArray text;
    // Any failure to read leaves the dictionary untouched.
    if (!readRegularFile(file->absolutePath(), &text))
        return false;
    return LoadXML(dictionary, text);
}

bool LoadXML(const DictionaryPtr &dictionary, const QByteArray &text)
{
    pugi::xml_document document;
    // Whitespace-only text is kept: a string of blanks is a value of its own. Read as a fragment, with
    // declaration and document type kept, so that the document form sees everything beside the root.
    constexpr unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments
        | pugi::parse_pi | pugi::parse_fragment | pugi::parse_declaration | pugi::parse_doctype;
    // A parse error rejects the text before anything is stored; encoding_auto lets the parser
    // detect the encoding from the bytes.
    if (!document.load_buffer(text.constData(), size_t(text.size()), options, pugi::encoding_auto))
        return false;
    return LoadXML(dictionary, document);
}

bool LoadXML(const DictionaryPtr &dictionary, const pugi::xml_document &document)
{
    const pugi::xml_node root = document.document_element();
    // document_element is the first element; hasOneRoot also rejects a second root or stray text
    // beside it.
    if (!root || !dictionary || !hasOneRoot(document))
        return false;
    if (named(root, "plist")) {
        pugi::xml_node dict = root.first_child();
        // Skips the blanks and comments before the plist's first element, which must be a dict.
        while (dict && dict.type() != pugi::node_element) {
            yieldToOthers();
            dict = dict.next_sibling();
        }
        if (!dict || !named(dict, "dict") || versionOf(root) > 1.0)
            return false;
        ParseXML(dict, Value(dictionary));
        return true;
    }
    // Any root not named plist is read in the xmldict form; its entries sit directly under the
    // root.
    if (versionOf(root) > 1.1)
        return false;
    ParseXML(root, Value(dictionary));
    return true;
}

void ParseXML(pugi::xml_node element, const Value &container)
{
    // The root element counts as depth 0 for MaxNesting.
    parseElement(element, container, 0);
}

QString NodeContents(pugi::xml_node node)
{
    QByteArray contents;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        yieldToOthers();
        if (child.type() == pugi::node_pcdata)
            contents += child.value();
        else
            contents += Serialise(child);
    }
    return QString::fromUtf8(contents);
}

void StoreValue(const std::optional<QString> &key, const Value &value, const Value &container)
{
    if (const DictionaryPtr dictionary = container.toDictionary()) {
        // A dictionary value without a key is dropped.
        if (key)
            dictionary->setValue(*key, value);
        return;
    }
    if (const ListPtr list = container.toList())
        list->append(value);
}

Value StorageByKey(const Value &value, const QString &key)
{
    const DictionaryPtr dictionary = value.toDictionary();
    // A missing key and a non-dictionary both give nil.
    if (!dictionary || !dictionary->hasKey(key))
        return Value();
    return dictionary->value(key);
}

} // namespace XMLDictionary
