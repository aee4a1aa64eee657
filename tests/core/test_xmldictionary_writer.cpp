// Writing typed dictionaries as XML: the text of both dialects, line for line.
#include "core/xmldictionary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace XMLDictionary;

namespace {

const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The document type every xmldict export carries on its second line, matched byte for byte.
const QByteArray XmldictDoctype = "<!DOCTYPE xmldict PUBLIC \"-//Pellorin//DTD XMLDICT 1.1//EN\" "
                                  "\"https://www.corvel-project.org/DTDs/XMLDictionary-1.1.dtd\">";
// The document type every plist export carries on its second line.
const QByteArray PlistDoctype = "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                "\"https://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

// Splitting on '\n' leaves a final empty piece when the text ends with a line end, which the
// expected line lists rely on.
QByteArrayList linesOf(const QByteArray &text)
{
    return text.split('\n');
}

// The lines between the root's start and end tags.
QByteArrayList bodyLines(const DictionaryPtr &dictionary, bool plist = false)
{
    // For an empty dictionary, xmldict gives 5 pieces (declaration, doctype, start tag, end tag,
    // ""): skipping 3 and trimming 2 leaves 0 body lines. Plist gives 7 pieces: skipping 4 and
    // trimming 3 also leaves 0.
    QByteArrayList lines = linesOf(ExportXMLString(dictionary, plist));
    const int skip = plist ? 4 : 3; // declaration, doctype, root (and dict) start tags
    const int trailer = plist ? 3 : 2; // end tags and the empty line after the final line end
    return lines.mid(skip, lines.size() - skip - trailer);
}

// Five entries, each of a different kind, in the order the writer must keep.
DictionaryPtr exampleSettings()
{
    DictionaryPtr settings = Dictionary::create();
    settings->setValue(QStringLiteral("FontName"), QStringLiteral("Arial"));
    settings->setValue(QStringLiteral("FontSize"), 100);
    settings->setValue(QStringLiteral("Spacing"), 1.0);
    settings->setValue(QStringLiteral("FontColor"), Color::RGB(255, 255, 255));
    settings->setValue(QStringLiteral("MirrorH"), false);
    return settings;
}

// Each entry becomes a tab-indented key line followed by its value line. 1.0 is written as "1.0",
// white as "#FFFFFF", and false as an empty element.
TEST(XMLDictionaryWriter, ExampleSettingsFileLineForLine)
{
    const QByteArrayList expected = {
        Declaration, XmldictDoctype, "<xmldict version=\"1.1\">", "\t<key>FontName</key>",
        "\t<string>Arial</string>", "\t<key>FontSize</key>", "\t<integer>100</integer>",
        "\t<key>Spacing</key>", "\t<real>1.0</real>", "\t<key>FontColor</key>", "\t<color>#FFFFFF</color>",
        "\t<key>MirrorH</key>", "\t<false/>", "</xmldict>",
        "", // every line ends with the line end, the last one too
    };
    EXPECT_EQ(linesOf(ExportXMLString(exampleSettings(), false)), expected);
}

// keyAt and valueAt index by position, so the entries must come back in written order. Spacing
// returns as a Real even though its value is whole.
TEST(XMLDictionaryWriter, ExampleReadsBackToTheSameEntriesAndKinds)
{
    DictionaryPtr read = Dictionary::create();
    ASSERT_TRUE(LoadXML(read, ExportXMLString(exampleSettings(), false)));
    ASSERT_EQ(read->count(), 5);
    EXPECT_EQ(read->keyAt(0), QStringLiteral("FontName"));
    EXPECT_EQ(read->valueAt(0).kind(), Kind::Text);
    EXPECT_EQ(read->valueAt(0).toText(), QStringLiteral("Arial"));
    EXPECT_EQ(read->valueAt(1).kind(), Kind::Integer);
    EXPECT_EQ(read->valueAt(1).toInteger(), 100);
    EXPECT_EQ(read->valueAt(2).kind(), Kind::Real);
    EXPECT_EQ(read->valueAt(2).toReal(), 1.0);
    EXPECT_EQ(read->valueAt(3).kind(), Kind::Colour);
    EXPECT_EQ(read->valueAt(3).toColor(), Color(0xFFFFFF));
    EXPECT_EQ(read->valueAt(4).kind(), Kind::Boolean);
    EXPECT_FALSE(read->valueAt(4).toBoolean());
}

// Even an empty dictionary gets the declaration, the doctype and the root tags. Plist always adds
// a dict element inside its root.
TEST(XMLDictionaryWriter, EmptyDictionaryInBothDialects)
{
    EXPECT_EQ(ExportXMLString(Dictionary::create(), false),
        Declaration + '\n' + XmldictDoctype + "\n<xmldict version=\"1.1\">\n</xmldict>\n");
    EXPECT_EQ(ExportXMLString(Dictionary::create(), true),
        Declaration + '\n' + PlistDoctype + "\n<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n");
}

// mid(2) skips the declaration and doctype. Plist entries use a single tab even though they sit
// inside the dict element.
TEST(XMLDictionaryWriter, PlistEntriesGoInsideTheDict)
{
    DictionaryPtr settings = Dictionary::create();
    settings->setValue(QStringLiteral("a"), 1);
    const QByteArrayList lines = linesOf(ExportXMLString(settings, true));
    EXPECT_EQ(lines.mid(2),
        QByteArrayList({"<plist version=\"1.0\">", "<dict>", "\t<key>a</key>", "\t<integer>1</integer>",
            "</dict>", "</plist>", ""}));
}

// FormatReal writes fixed notation rounded to 15 decimals, drops trailing zeros, omits a leading
// zero and keeps at least one digit after the point. 0.1 + 0.2 is 0.30000000000000004, which
// becomes .300000000000000 and then ".3". -0.0 and -1e-20 lose their sign, and 0.0000000000000004
// rounds down to ".0".
TEST(XMLDictionaryWriter, RealNumberPattern)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {1, "1.0"},
        {2.25, "2.25"},
        {-3, "-3.0"},
        {0.5, ".5"},
        {-0.5, "-.5"},
        {100, "100.0"},
        {0.25, ".25"},
        {0, ".0"},
        {-0.0, ".0"},
        {1.0 / 3.0, ".333333333333333"},
        {2.0 / 3.0, ".666666666666667"}, // the 15th decimal rounded
        {0.1 + 0.2, ".3"},
        {1e-20, ".0"},
        {-1e-20, ".0"},
        {123456.789, "123456.789000000004307"}, // 15 decimals of the nearest double
        {0.000000000000001, ".000000000000001"},
        {0.0000000000000004, ".0"},
        {1e15, "1000000000000000.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatReal(c.value), QLatin1String(c.text)) << c.value;
}

// The colour is written as uppercase hex of its 24-bit value with no padding: RGB(0, 200, 255) is
// 0xC8FF, giving "#C8FF", and black gives "#0". value(1) is the value line after the key line.
TEST(XMLDictionaryWriter, ColoursInHexWithoutLeadingZeros)
{
    const struct
    {
        Color color;
        const char *line;
    } cases[] = {
        {Color::RGB(0, 0, 255), "\t<color>#FF</color>"},
        {Color::RGB(0, 0, 0), "\t<color>#0</color>"},
        {Color::RGB(0, 200, 255), "\t<color>#C8FF</color>"},
        {Color::RGB(18, 52, 86), "\t<color>#123456</color>"},
    };
    for (const auto &c : cases) {
        DictionaryPtr settings = Dictionary::create();
        settings->setValue(QStringLiteral("c"), c.color);
        EXPECT_EQ(bodyLines(settings).value(1), QByteArray(c.line));
    }
}

// Each level of nesting adds one tab, so the inner entries carry two.
TEST(XMLDictionaryWriter, NestedDictionaryOneLevelDeeper)
{
    DictionaryPtr inner = Dictionary::create();
    inner->setValue(QStringLiteral("a"), 1);
    DictionaryPtr settings = Dictionary::create();
    settings->setValue(QStringLiteral("Outer"), inner);
    EXPECT_EQ(bodyLines(settings),
        QByteArrayList(
            {"\t<key>Outer</key>", "\t<dict>", "\t\t<key>a</key>", "\t\t<integer>1</integer>", "\t</dict>"}));
}

// Data is written as a start tag, then the base64 in lines of at most 45 characters with the same
// indentation, then an end tag. 40 bytes make 56 characters, split 45 + 11; 33 bytes make 44, one
// line; 34 bytes make 48, split 45 + 3. Empty data still gets one indented empty line. mid(1)
// skips the key line.
TEST(XMLDictionaryWriter, ByteBlocksInBase64LinesOf45)
{
    const struct
    {
        QByteArray bytes;
        QByteArrayList lines;
    } cases[] = {
        {QByteArray(), {"\t<data>", "\t", "\t</data>"}},
        {"abc", {"\t<data>", "\tYWJj", "\t</data>"}},
        {QByteArray(40, 'x'),
            {"\t<data>", "\t" + QByteArray(40, 'x').toBase64().left(45),
                "\t" + QByteArray(40, 'x').toBase64().mid(45), "\t</data>"}},
        {QByteArray(33, 'y'), {"\t<data>", "\t" + QByteArray(33, 'y').toBase64(), "\t</data>"}}, // exactly 44
        {QByteArray(34, 'y'),
            {"\t<data>", "\t" + QByteArray(34, 'y').toBase64().left(45),
                "\t" + QByteArray(34, 'y').toBase64().mid(45), "\t</data>"}},
    };
    for (const auto &c : cases) {
        DictionaryPtr settings = Dictionary::create();
        settings->setValue(QStringLiteral("d"), c.bytes);
        EXPECT_EQ(bodyLines(settings).mid(1), c.lines) << c.bytes.size();
        DictionaryPtr read = Dictionary::create();
        ASSERT_TRUE(LoadXML(read, ExportXMLString(settings, false)));
        EXPECT_EQ(read->value(QStringLiteral("d")).toBytes(), c.bytes);
    }
}

// A container met a second time is written as an empty element of its kind, so "second" reads back
// as an empty dict.
TEST(XMLDictionaryWriter, ASharedContainerIsWrittenOnlyAtItsFirstOccurrence)
{
    DictionaryPtr inner = Dictionary::create();
    inner->setValue(QStringLiteral("a"), 1);
    DictionaryPtr settings = Dictionary::create();
    settings->setValue(QStringLiteral("first"), inner);
    settings->setValue(QStringLiteral("second"), inner);
    EXPECT_EQ(bodyLines(settings),
        QByteArrayList({"\t<key>first</key>", "\t<dict>", "\t\t<key>a</key>", "\t\t<integer>1</integer>",
            "\t</dict>", "\t<key>second</key>", "\t<dict>", "\t</dict>"}));

    // A different dictionary with equal contents is written again: identity counts, not equality.
    DictionaryPtr twin = Dictionary::create();
    twin->setValue(QStringLiteral("a"), 1);
    settings->setValue(QStringLiteral("second"), twin);
    // The twin is written in full: 5 lines for "first" and 5 for "second".
    EXPECT_EQ(bodyLines(settings).size(), 10);
}

// The root counts as already written, so "self" is a second occurrence and comes out as an empty
// dict. The list holding itself writes its inner copy as an empty array.
TEST(XMLDictionaryWriter, ADictionaryThatContainsItselfEndsWhereItRecurs)
{
    DictionaryPtr settings = Dictionary::create();
    settings->setValue(QStringLiteral("n"), 7);
    settings->setValue(QStringLiteral("self"), settings);
    ListPtr list = List::create();
    list->append(list);
    settings->setValue(QStringLiteral("list"), list);
    EXPECT_EQ(bodyLines(settings),
        QByteArrayList({"\t<key>n</key>", "\t<integer>7</integer>", "\t<key>self</key>", "\t<dict>",
            "\t</dict>", "\t<key>list</key>", "\t<array>", "\t\t<array>", "\t\t</array>", "\t</array>"}));
    settings->clear(); // breaks the cycles
    list->clear();
}

// Plist has no element for colours, files, nil or other objects, so all four are written as
// <false/>. Xmldict writes nil and OtherObject as <null/>; only its last four lines are compared,
// because colour and file have their own elements there.
TEST(XMLDictionaryWriter, KindsWithoutAnElementInPlistBecomeFalse)
{
    DictionaryPtr settings = Dictionary::create();
    settings->setValue(QStringLiteral("colour"), Color(0x123456));
    settings->setValue(QStringLiteral("file"), FileReference::fromPath(QStringLiteral("/tmp/x")));
    settings->setValue(QStringLiteral("nil"), Value());
    settings->setValue(QStringLiteral("other"), OtherObject {std::make_shared<int>(1)});
    EXPECT_EQ(bodyLines(settings, true),
        QByteArrayList({"\t<key>colour</key>", "\t<false/>", "\t<key>file</key>", "\t<false/>",
            "\t<key>nil</key>", "\t<false/>", "\t<key>other</key>", "\t<false/>"}));
    const QByteArrayList xmldict = bodyLines(settings);
    EXPECT_EQ(xmldict.mid(xmldict.size() - 4),
        QByteArrayList({"\t<key>nil</key>", "\t<null/>", "\t<key>other</key>", "\t<null/>"}));

    // So they come back as false.
    DictionaryPtr read = Dictionary::create();
    ASSERT_TRUE(LoadXML(read, ExportXMLString(settings, true)));
    // All four entries read back from the plist are Boolean false.
    for (qint32 i = 0; i < read->count(); ++i) {
        EXPECT_EQ(read->valueAt(i).kind(), Kind::Boolean) << read->keyAt(i).toStdString();
        EXPECT_FALSE(read->valueAt(i).toBoolean());
    }
}

// List items are written without keys, one tab deeper than the list. A dictionary inside the list
// still writes its own keys.
TEST(XMLDictionaryWriter, ListsHaveNoKeysButTheirDictionariesDo)
{
    DictionaryPtr item = Dictionary::create();
    item->setValue(QStringLiteral("k"), true);
    ListPtr list = List::create();
    list->append(QStringLiteral("one"));
    list->append(item);
    DictionaryPtr settings = Dictionary::create();
    settings->setValue(QStringLiteral("list"), list);
    EXPECT_EQ(bodyLines(settings),
        QByteArrayList({"\t<key>list</key>", "\t<array>", "\t\t<string>one</string>", "\t\t<dict>",
            "\t\t\t<key>k</key>", "\t\t\t<true/>", "\t\t</dict>", "\t</array>"}));
}

// Every kind must survive xmldict unchanged: text with markup characters, quotes, CR LF and outer
// spaces; an empty string that still reads as Text; the qint32 minimum; UTC and local dates; a
// non-ASCII path; and a key that needs escaping.
TEST(XMLDictionaryWriter, EveryKindRoundTripsInXmldict)
{
    const auto utc = std::make_shared<QDateTime>(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC);
    const auto local = std::make_shared<QDateTime>(QDate(1999, 12, 31), QTime(8, 0), Qt::LocalTime);
    const FileReferencePtr file = FileReference::fromPath(QStringLiteral("/tmp/Ünïcödé folder/script.rtf"));
    ListPtr list = List::create();
    list->append(-5);
    list->append(QStringLiteral("x"));
    DictionaryPtr settings = Dictionary::create();
    const QString awkward = QStringLiteral("  <a & b> \"c\" 'd'\r\n\tend  ");
    settings->setValue(QStringLiteral("text"), awkward);
    settings->setValue(QStringLiteral("blanks"), QStringLiteral("  "));
    settings->setValue(QStringLiteral("empty"), QString());
    settings->setValue(QStringLiteral("min"), std::numeric_limits<qint32>::min());
    settings->setValue(QStringLiteral("real"), -1234.5678);
    settings->setValue(QStringLiteral("utc"), utc);
    settings->setValue(QStringLiteral("local"), local);
    settings->setValue(QStringLiteral("file"), file);
    settings->setValue(QStringLiteral("list"), list);
    settings->setValue(QStringLiteral("true"), true);
    settings->setValue(QStringLiteral("nil"), Value());
    settings->setValue(QStringLiteral("key with <&>"), 1);

    DictionaryPtr read = Dictionary::create();
    ASSERT_TRUE(LoadXML(read, ExportXMLString(settings, false)));
    // Equal counts show that no entry was dropped, merged or added on the way back.
    ASSERT_EQ(read->count(), settings->count());
    EXPECT_EQ(read->value(QStringLiteral("text")).toText(), awkward);
    EXPECT_EQ(read->value(QStringLiteral("blanks")).toText(), QStringLiteral("  "));
    EXPECT_EQ(read->value(QStringLiteral("empty")).kind(), Kind::Text);
    EXPECT_EQ(read->value(QStringLiteral("min")).toInteger(), std::numeric_limits<qint32>::min());
    EXPECT_EQ(read->value(QStringLiteral("real")).toReal(), -1234.5678);
    ASSERT_TRUE(read->value(QStringLiteral("utc")).toDate());
    EXPECT_EQ(*read->value(QStringLiteral("utc")).toDate(), *utc);
    ASSERT_TRUE(read->value(QStringLiteral("local")).toDate());
    EXPECT_EQ(*read->value(QStringLiteral("local")).toDate(), *local);
    ASSERT_TRUE(read->value(QStringLiteral("file")).toFile());
    EXPECT_EQ(read->value(QStringLiteral("file")).toFile()->absolutePath(), file->absolutePath());
    const ListPtr readList = read->value(QStringLiteral("list")).toList();
    ASSERT_TRUE(readList);
    ASSERT_EQ(readList->count(), 2);
    EXPECT_EQ(readList->at(0).toInteger(), -5);
    EXPECT_EQ(readList->at(1).toText(), QStringLiteral("x"));
    EXPECT_TRUE(read->value(QStringLiteral("true")).toBoolean());
    EXPECT_EQ(read->value(QStringLiteral("nil")).kind(), Kind::Nil);
    EXPECT_TRUE(read->hasKey(QStringLiteral("key with <&>")));
    // Entry order survives.
    for (qint32 i = 0; i < settings->count(); ++i)
        EXPECT_EQ(read->keyAt(i), settings->keyAt(i));
}

// The old file holds 5000 bytes, longer than the export, so an exact read-back shows no stale tail
// survives. SaveXML returns false for a missing parent folder (and creates nothing there), for a
// null reference and for a folder in the file's place.
TEST(XMLDictionaryWriter, SaveXMLReplacesTheFileWholeOrReportsFailure)
{
    QTemporaryDir dir;
    const FileReferencePtr file = FileReference::fromPath(dir.filePath(QStringLiteral("Reruri3.pref")));
    QFile old(file->absolutePath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'z'));
    old.close();

    ASSERT_TRUE(SaveXML(exampleSettings(), file, false));
    QFile written(file->absolutePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), ExportXMLString(exampleSettings(), false));

    const FileReferencePtr nowhere = FileReference::fromPath(dir.filePath(QStringLiteral("missing/x.pref")));
    EXPECT_FALSE(SaveXML(exampleSettings(), nowhere, false));
    EXPECT_FALSE(QFile::exists(nowhere->absolutePath()));
    EXPECT_FALSE(SaveXML(exampleSettings(), nullptr, false));
    // A folder in the file's place cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_FALSE(
        SaveXML(exampleSettings(), FileReference::fromPath(dir.filePath(QStringLiteral("folder"))), false));
}

// StorageCount counts the entries of a dictionary or list and gives 0 for anything else.
// StorageKey gives no key for list items. StorageValue and StorageByKey give nil for a
// non-container, an out-of-range index, a missing key, or a key lookup on a list.
TEST(XMLDictionaryWriter, ContainerAccessors)
{
    DictionaryPtr settings = exampleSettings();
    ListPtr list = List::create();
    list->append(3);
    const Value dictionary(settings), items(list), plain(5);
    EXPECT_EQ(StorageCount(dictionary), 5);
    EXPECT_EQ(StorageCount(items), 1);
    EXPECT_EQ(StorageCount(plain), 0);
    EXPECT_EQ(StorageKey(dictionary, 1), QStringLiteral("FontSize"));
    EXPECT_EQ(StorageKey(items, 0), std::nullopt);
    EXPECT_EQ(StorageValue(dictionary, 1).toInteger(), 100);
    EXPECT_EQ(StorageValue(items, 0).toInteger(), 3);
    EXPECT_TRUE(StorageValue(plain, 0).isNil());
    EXPECT_TRUE(StorageValue(dictionary, 99).isNil());
    EXPECT_EQ(StorageByKey(dictionary, QStringLiteral("FontName")).toText(), QStringLiteral("Arial"));
    EXPECT_TRUE(StorageByKey(dictionary, QStringLiteral("missing")).isNil());
    EXPECT_TRUE(StorageByKey(items, QStringLiteral("FontName")).isNil());
}

} // namespace
