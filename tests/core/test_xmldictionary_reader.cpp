// Reading typed dictionaries from XML: what is accepted, what is stored, and
// that no input, however damaged, stops the reader.
#include "core/xmldictionary.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace XMLDictionary;

namespace {

// Wraps the body in a UTF-8 declaration and an xmldict root carrying the given version, ending
// with a line end. The body is pasted in raw and is not escaped, so callers pass markup. For
// example, xmldict("<true/>") gives "...<xmldict version=\"1.1\"><true/></xmldict>\n".
QByteArray xmldict(const QByteArray &body, const QByteArray &version = "1.1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmldict version=\"" + version + "\">" + body
        + "</xmldict>\n";
}

// Reads `text` into a dictionary that already holds one entry, which a rejection must leave alone.
struct Read
{
    // What LoadXML returned for the text.
    bool accepted;
    // The dictionary passed to LoadXML: the seeded "before" entry plus whatever the reader added.
    DictionaryPtr dictionary;
};

// Seeds a fresh dictionary with "before" = 1 so the entry count shows what the reader did. A count
// of 1 means nothing was added, and a count of 2 means exactly one entry was added.
Read read(const QByteArray &text)
{
    DictionaryPtr dictionary = Dictionary::create();
    dictionary->setValue(QStringLiteral("before"), 1);
    const bool accepted = LoadXML(dictionary, text);
    return {accepted, dictionary};
}

// Stores a single element as the value of key "k" and returns what the dictionary holds for "k".
// Whether the document was accepted is not checked here.
Value readOne(const QByteArray &element)
{
    return read(xmldict("<key>k</key>" + element)).dictionary->value(QStringLiteral("k"));
}

// The version limit is compared as a number, not as text. "1.10" equals 1.1 and passes, while
// "1.11" and "1.2" exceed it. A missing, non-numeric or nan version passes, but inf fails. A plist
// root has its own limit of 1.0.
TEST(XMLDictionaryReader, VersionLimitsComparedAsNumbers)
{
    // Each whole document, with no declaration, is paired with whether LoadXML accepts it. A plist
    // root needs a dict as its first element child; comments and processing instructions before it
    // are skipped, but an array or nothing at all rejects it. "PLIST" does not match "plist", so
    // it reads as an xmldict root.
    const struct
    {
        const char *text;
        bool accepted;
    } cases[] = {
        {"<xmldict version=\"1.1\"/>", true}, {"<xmldict version=\"1.10\"/>", true},
        {"<xmldict version=\"1.0\"/>", true}, {"<xmldict/>", true},
        {"<xmldict version=\"abc\"/>", true}, // not a number: 0
        {"<xmldict version=\"nan\"/>", true}, {"<xmldict version=\"1.2\"/>", false},
        {"<xmldict version=\"1.11\"/>", false}, {"<xmldict version=\"2\"/>", false},
        {"<xmldict version=\"inf\"/>", false},
        {"<settings version=\"1.1\"><key>a</key><true/></settings>", true}, // any other root reads as xmldict
        {"<settings version=\"1.2\"/>", false}, {"<plist version=\"1.0\"><dict/></plist>", true},
        {"<plist version=\"1.00\"><dict/></plist>", true}, {"<plist><dict/></plist>", true},
        {"<plist version=\"1.1\"><dict/></plist>", false},
        {"<plist version=\"1.0\"><!-- c -->\n  <?pi x?><dict/></plist>", true},
        {"<plist version=\"1.0\"><array/><dict/></plist>", false},
        {"<plist version=\"1.0\">  <!-- only a comment --></plist>", false},
        {"<plist version=\"1.0\"/>", false},
        {"<PLIST version=\"1.0\"><array/></PLIST>", true}, // names are compared as written
    };
    for (const auto &c : cases) {
        const Read result = read(c.text);
        EXPECT_EQ(result.accepted, c.accepted) << c.text;
        // Only rejections are checked for their count, because an accepted case may add entries
        // (the settings case adds "a").
        if (!result.accepted) {
            EXPECT_EQ(result.dictionary->count(), 1) << c.text;
        }
    }
}

// Every case is rejected, and afterwards only the seeded entry may remain. A document that fails
// part way through must not leave the entries read before the failure.
TEST(XMLDictionaryReader, RejectedFilesStoreNothing)
{
    // 37 shares no factor with 256, so i * 37 % 256 runs through every byte value once per 256
    // steps. That gives NUL and bytes that are not valid UTF-8 twice each.
    QByteArray binary;
    for (int i = 0; i < 512; ++i)
        binary += char(i * 37 % 256);
    const QByteArray good = xmldict("<key>a</key><integer>1</integer>");
    const struct
    {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"empty", QByteArray()},
        {"whitespace only", "  \n\t "},
        {"truncated", good.left(good.size() / 2)},
        {"truncated in a tag", good.left(good.indexOf("<integer") + 4)},
        {"binary", binary},
        {"not XML", "FontName=Arial\nFontSize=100\n"},
        {"declaration only", "<?xml version=\"1.0\"?>"},
        {"too new", xmldict("<key>a</key><integer>1</integer>", "9.0")},
        {"mismatched tags", "<xmldict><key>a</string></xmldict>"},
        {"plist without dict", "<plist version=\"1.0\"><key>a</key><true/></plist>"},
    };
    for (const auto &c : cases) {
        const Read result = read(c.text);
        EXPECT_FALSE(result.accepted) << c.name;
        EXPECT_EQ(result.dictionary->count(), 1) << c.name;
    }
}

// Only the root may carry content: text, a second element or a late document type beside it makes
// the document not well-formed; white space, comments and processing instructions are fine.
TEST(XMLDictionaryReader, NothingButMarkupBesideTheRoot)
{
    // A bare root holding exactly one entry, so every accepted case brings the count from 1 to 2.
    const QByteArray root = "<xmldict version=\"1.1\"><key>a</key><integer>1</integer></xmldict>";
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const struct
    {
        const char *name;
        QByteArray text;
        bool accepted;
    } cases[] = {
        {"bare root", root, true},
        {"declaration, document type, comments, instructions and white space around",
            declaration + "\n<!DOCTYPE xmldict PUBLIC \"-//x//EN\" \"x.dtd\">\n<!-- before -->\n<?pi x?>\r\n"
                + root + "\n\t<!-- after -->\n<?pi y?>\n\n",
            true},
        {"text before the root", declaration + "\nFontSize=100\n" + root, false},
        {"second root element", root + "\n" + root, false},
        {"trailing junk", root + "\njunk\n", false},
        {"trailing character reference", root + "&#65;", false},
        {"character data beside the root", "<![CDATA[ ]]>" + root, false},
        {"document type after the root", root + "\n<!DOCTYPE xmldict>", false},
        {"declaration after the root", root + declaration, false},
        {"plist followed by junk", "<plist version=\"1.0\"><dict/></plist>x", false},
    };
    for (const auto &c : cases) {
        const Read result = read(c.text);
        EXPECT_EQ(result.accepted, c.accepted) << c.name;
        // Rejected cases must add nothing even when the root itself was read in full. Junk after
        // the root discards everything read before it.
        EXPECT_EQ(result.dictionary->count(), c.accepted ? 2 : 1) << c.name;
    }
}

TEST(XMLDictionaryReader, UnknownElementsAndKeylessValuesAreSkipped)
{
    const Read result = read(xmldict(
        // an unknown element consumes the pending key, so its value is dropped with it
        "<key>lost</key><bogus>1</bogus><integer>2</integer>"
        // two keys in a row: the second key is dropped, and the value after it too
        "<key>first</key><key>second</key><integer>3</integer>"
        "<key>kept</key><integer>4</integer>"
        "<integer>5</integer>" // no key: dropped
        "<Integer>6</Integer>" // case matters: unknown
        "<!-- a comment -->text between<key>last</key><true/>"));
    // The three entries are "before", "kept" and "last". The comment and the stray text between
    // elements are ignored rather than rejecting the document.
    ASSERT_TRUE(result.accepted);
    const DictionaryPtr &d = result.dictionary;
    EXPECT_EQ(d->count(), 3);
    EXPECT_EQ(d->value(QStringLiteral("kept")).toInteger(), 4);
    EXPECT_TRUE(d->value(QStringLiteral("last")).toBoolean());
    EXPECT_FALSE(d->hasKey(QStringLiteral("lost")));
    EXPECT_FALSE(d->hasKey(QStringLiteral("first")));
    EXPECT_FALSE(d->hasKey(QStringLiteral("second")));
}

// Each text is read once as an integer and once as a real. The text must be wholly a number apart
// from surrounding white space, or both give 0. An integer is parsed like a real, then cut toward
// zero and clamped to the qint32 range. For example, ".5" gives 0 and 0.5, and "1e300" gives
// 2147483647. "nan" gives integer 0.
TEST(XMLDictionaryReader, IntegersAndRealsFromText)
{
    const struct
    {
        const char *text;
        qint32 integer;
        double real;
    } cases[] = {
        {"100", 100, 100},
        {"-42", -42, -42},
        {" 7\n", 7, 7},
        {"", 0, 0},
        {"abc", 0, 0},
        {"12abc", 0, 0},
        {"1,000", 0, 0},
        {".5", 0, 0.5},
        {"-.5", 0, -0.5},
        {"2.7", 2, 2.7}, // fractions cut toward zero
        {"-2.7", -2, -2.7},
        {"1e3", 1000, 1000},
        {"2147483647", 2147483647, 2147483647.0},
        // beyond 32 bits an integer saturates
        {"99999999999999", 2147483647, 99999999999999.0},
        {"-99999999999999", -2147483647 - 1, -99999999999999.0},
        {"99999999999999999999999", 2147483647, 1e23},
        {"1e300", 2147483647, 1e300},
        {"nan", 0, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto &c : cases) {
        const Value integer = readOne("<integer>" + QByteArray(c.text) + "</integer>");
        EXPECT_EQ(integer.kind(), Kind::Integer) << c.text;
        EXPECT_EQ(integer.toInteger(), c.integer) << c.text;
        const Value real = readOne("<real>" + QByteArray(c.text) + "</real>");
        EXPECT_EQ(real.kind(), Kind::Real) << c.text;
        // NaN is unequal to itself, so EXPECT_EQ cannot match it; the real is checked with isnan
        // instead.
        if (std::isnan(c.real)) {
            EXPECT_TRUE(std::isnan(real.toReal())) << c.text;
        } else {
            EXPECT_EQ(real.toReal(), c.real) << c.text;
        }
    }
    // What the writer makes of infinities reads back.
    EXPECT_EQ(readOne("<real>" + FormatReal(-INFINITY).toLatin1() + "</real>").toReal(), -INFINITY);
}

// A colour is '#' followed by ASCII hex digits in either case, with surrounding white space
// trimmed, and its value must be at most 0xFFFFFF. Any other text stores no entry but does not
// reject the document. For example, "#C8FF" is 0x00C8FF, which is RGB(0, 200, 255), while
// "#1000000" is one above the limit and is dropped.
TEST(XMLDictionaryReader, Colours)
{
    const struct
    {
        const char *text;
        std::optional<Color> color; // nothing: no entry is stored
    } cases[] = {
        {"#C8FF", Color::RGB(0, 200, 255)},
        {"#c8ff", Color::RGB(0, 200, 255)},
        {"#0", Color(0)},
        {"#FFFFFF", Color(0xFFFFFF)},
        {" #FF0000\n", Color(0xFF0000)},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"FF0000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#0x10", std::nullopt},
        {"#-1", std::nullopt},
        {"#1000000", std::nullopt},
        {"#FFFFFFFFFFFFFFFFFFFF", std::nullopt},
        {"#\xEF\xBC\xA6\xEF\xBC\xA6", std::nullopt}, // full-width "FF": hex-looking, not ASCII
        {"#\xD9\xA1", std::nullopt}, // Arabic-Indic digit one
        {"#F\xC3\xA9", std::nullopt},
    };
    for (const auto &c : cases) {
        const Read result = read(xmldict("<key>k</key><color>" + QByteArray(c.text) + "</color>"));
        // The ASSERT holds for the bad colours too: an unreadable colour must never reject the
        // whole document.
        ASSERT_TRUE(result.accepted);
        EXPECT_EQ(result.dictionary->hasKey(QStringLiteral("k")), c.color.has_value()) << c.text;
        if (c.color) {
            EXPECT_EQ(result.dictionary->value(QStringLiteral("k")).kind(), Kind::Colour) << c.text;
            EXPECT_EQ(result.dictionary->value(QStringLiteral("k")).toColor(), *c.color) << c.text;
        }
    }
}

// String text is kept as written: white space is not trimmed and entities are decoded. Comments
// and nested elements, attributes included, are copied into the text instead of being dropped.
TEST(XMLDictionaryReader, StringsKeepTheirTextExactly)
{
    const struct
    {
        const char *element;
        const char *text;
    } cases[] = {
        {"<string>  </string>", "  "},
        {"<string>\n\t a b \n</string>", "\n\t a b \n"},
        {"<string></string>", ""},
        {"<string/>", ""},
        {"<string>&lt;&amp;&gt;&#13;</string>", "<&>\r"},
        {"<string>a<!--note-->b</string>", "a<!--note-->b"},
        {"<string>a<b x=\"1\">c</b><e/></string>", "a<b x=\"1\">c</b><e/>"},
        {"<string>Gr\xC3\xBC\xC3\x9F"
         "e</string>",
            "Gr\xC3\xBC\xC3\x9F"
            "e"},
    };
    for (const auto &c : cases) {
        const Value value = readOne(c.element);
        EXPECT_EQ(value.kind(), Kind::Text) << c.element;
        EXPECT_EQ(value.toText(), QString::fromUtf8(c.text)) << c.element;
    }
    // The key itself is taken as written too.
    const Read spaced = read(xmldict("<key> k </key><true/>"));
    EXPECT_TRUE(spaced.dictionary->hasKey(QStringLiteral(" k ")));
}

TEST(XMLDictionaryReader, KindsOfTheOtherElements)
{
    EXPECT_EQ(readOne("<null/>").kind(), Kind::Nil);
    EXPECT_TRUE(readOne("<true/>").toBoolean());
    EXPECT_EQ(readOne("<false></false>").kind(), Kind::Boolean);
    // Base64 spread over indented lines is joined; "YWJj" decodes to "abc".
    EXPECT_EQ(readOne("<data>\n\tYWJj\n\t</data>").toBytes(), QByteArray("abc"));
    // Characters outside the alphabet are ignored; garbage gives some bytes, never a failure.
    EXPECT_EQ(readOne("<data>Y W\r\nJ*j</data>").toBytes(), QByteArray("abc"));
    EXPECT_EQ(readOne("<data>@@@@</data>").kind(), Kind::Bytes);
    EXPECT_EQ(readOne("<data/>").toBytes(), QByteArray());
    // A file element holds the base64 of the path's bytes, and the stored reference must report
    // that same absolute path.
    const Value file = readOne("<file>" + QByteArray("/tmp/a b.rtf").toBase64() + "</file>");
    ASSERT_EQ(file.kind(), Kind::File);
    EXPECT_EQ(file.toFile()->absolutePath(), QStringLiteral("/tmp/a b.rtf"));
    // An ISO date with milliseconds and a trailing Z is read as UTC; 2024-02-29 checks that a leap
    // day is accepted.
    const Value date = readOne("<date>2024-02-29T23:59:58.123Z</date>");
    ASSERT_EQ(date.kind(), Kind::Date);
    EXPECT_EQ(*date.toDate(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC));

    // Unreadable dates and files that name no absolute path store nothing.
    for (const QByteArray &element : QByteArrayList {QByteArray("<date>yesterday</date>"),
             QByteArray("<date/>"), QByteArray("<file>" + QByteArray("relative/path").toBase64() + "</file>"),
             QByteArray("<file>!!!</file>")})
        EXPECT_FALSE(read(xmldict("<key>k</key>" + element)).dictionary->hasKey(QStringLiteral("k")))
            << element.constData();
}

// A repeated key with a plain value replaces the earlier value. A repeated key with a dict merges
// into the dict already stored: p stays 1, q goes from 2 to 3, and r is added, making 3 entries.
TEST(XMLDictionaryReader, LaterEntriesReplaceAndDictionariesMerge)
{
    const Read result = read(
        xmldict("<key>a</key><integer>1</integer><key>a</key><string>x</string>"
                "<key>d</key><dict><key>p</key><integer>1</integer><key>q</key><integer>2</integer></dict>"
                "<key>d</key><dict><key>q</key><integer>3</integer><key>r</key><integer>4</integer></dict>"));
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.dictionary->value(QStringLiteral("a")).toText(), QStringLiteral("x"));
    const DictionaryPtr d = result.dictionary->value(QStringLiteral("d")).toDictionary();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->count(), 3);
    EXPECT_EQ(d->value(QStringLiteral("p")).toInteger(), 1);
    EXPECT_EQ(d->value(QStringLiteral("q")).toInteger(), 3);
    EXPECT_EQ(d->value(QStringLiteral("r")).toInteger(), 4);
    // The reader adds to the given dictionary and removes nothing.
    EXPECT_EQ(result.dictionary->value(QStringLiteral("before")).toInteger(), 1);
}

// Inside an array, key elements are ignored and unknown elements are dropped. Of the six children,
// four remain, in document order, and the empty nested array still counts as a list.
TEST(XMLDictionaryReader, ArraysIgnoreKeysAndKeepOrder)
{
    const Value value = readOne("<array>\n<integer>1</integer><key>ignored</key><string>two</string>"
                                "<dict><key>k</key><true/></dict><array/><bogus/></array>");
    const ListPtr list = value.toList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->at(0).toInteger(), 1);
    EXPECT_EQ(list->at(1).toText(), QStringLiteral("two"));
    ASSERT_TRUE(list->at(2).toDictionary());
    EXPECT_TRUE(list->at(2).toDictionary()->value(QStringLiteral("k")).toBoolean());
    EXPECT_EQ(list->at(3).kind(), Kind::List);
}

// Round trip through the plist dialect (the second argument of ExportXMLString is true). Text and
// integers come back unchanged.
TEST(XMLDictionaryReader, PlistFromTheWriter)
{
    DictionaryPtr settings = Dictionary::create();
    settings->setValue(QStringLiteral("name"), QStringLiteral("Arial"));
    settings->setValue(QStringLiteral("colour"), Color(0x00C8FF));
    settings->setValue(QStringLiteral("size"), 100);
    DictionaryPtr back = Dictionary::create();
    ASSERT_TRUE(LoadXML(back, ExportXMLString(settings, true)));
    EXPECT_EQ(back->value(QStringLiteral("name")).toText(), QStringLiteral("Arial"));
    EXPECT_EQ(back->value(QStringLiteral("size")).toInteger(), 100);
    // plist has no colour element: it comes back as false.
    EXPECT_EQ(back->value(QStringLiteral("colour")).kind(), Kind::Boolean);
    EXPECT_FALSE(back->value(QStringLiteral("colour")).toBoolean());
}

// The document is the byte order mark FF FE followed by the QString's UTF-16 code units, two bytes
// each. The accented text must come back intact, so the reader must not take the bytes as UTF-8.
TEST(XMLDictionaryReader, OtherEncodingsAreDetected)
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><xmldict><key>k</key>"
                                        "<string>\u00e9t\u00e9</string></xmldict>");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const Read result = read(utf16);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.dictionary->value(QStringLiteral("k")).toText(), QStringLiteral("\u00e9t\u00e9"));
}

// The file form fails for a path that does not exist, for a folder and for a null reference. After
// those failures, the same dictionary still takes a valid file.
TEST(XMLDictionaryReader, FileForm)
{
    QTemporaryDir dir;
    DictionaryPtr dictionary = Dictionary::create();
    EXPECT_FALSE(LoadXML(dictionary, FileReference::fromPath(dir.filePath(QStringLiteral("absent")))));
    EXPECT_FALSE(LoadXML(dictionary, FileReference::fromPath(dir.path()))); // a folder
    EXPECT_FALSE(LoadXML(dictionary, FileReferencePtr()));
    QFile file(dir.filePath(QStringLiteral("good")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xmldict("<key>a</key><true/>"));
    file.close();
    EXPECT_TRUE(LoadXML(dictionary, FileReference::fromPath(file.fileName())));
    EXPECT_TRUE(dictionary->value(QStringLiteral("a")).toBoolean());
}

// 100000 nested arrays must be cut off rather than followed. The document is still accepted, and
// "after", which follows the deep value, is still stored, so reading continues past the cut.
TEST(XMLDictionaryReader, DeepNestingIsCutOffNotFollowedOffTheStack)
{
    const int depth = 100000;
    const QByteArray text = xmldict("<key>deep</key>" + QByteArray("<array>").repeated(depth)
        + QByteArray("</array>").repeated(depth) + "<key>after</key><true/>");
    const Read result = read(text);
    ASSERT_TRUE(result.accepted);
    EXPECT_TRUE(result.dictionary->value(QStringLiteral("after")).toBoolean());

    // Moderate nesting reads in full.
    const QByteArray moderate = xmldict(
        "<key>n</key>" + QByteArray("<array>").repeated(100) + QByteArray("</array>").repeated(100));
    // Walks down the first item of each nested list. An empty list yields Value(), which ends the
    // walk.
    Value value = read(moderate).dictionary->value(QStringLiteral("n"));
    int levels = 0;
    while (value.toList()) {
        ++levels;
        value = value.toList()->count() ? value.toList()->at(0) : Value();
    }
    // All 100 levels are kept, so the depth cut lies above 100.
    EXPECT_EQ(levels, 100);
}

// Exports a dictionary holding many kinds, then damages it 3000 times with random edits. The fixed
// seed makes every run use the same inputs. A rejected read must leave its fresh dictionary empty,
// and no input may crash or hang the reader.
TEST(XMLDictionaryReader, MutatedFilesNeverStopTheReader)
{
    DictionaryPtr settings = Dictionary::create();
    settings->setValue(QStringLiteral("FontName"), QStringLiteral("Arial"));
    settings->setValue(QStringLiteral("Spacing"), 1.5);
    settings->setValue(QStringLiteral("FontColor"), Color(0xC8FF));
    settings->setValue(QStringLiteral("Blob"), QByteArray(100, '\x7f'));
    settings->setValue(QStringLiteral("File"), FileReference::fromPath(QStringLiteral("/tmp/x")));
    DictionaryPtr inner = Dictionary::create();
    inner->setValue(QStringLiteral("a"), 1);
    settings->setValue(QStringLiteral("Inner"), inner);
    const QByteArray good = ExportXMLString(settings, false);

    QRandomGenerator random(20240229);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray text = good;
        // bounded(8) yields 0 to 7, so each copy gets 1 to 8 edits.
        const int edits = 1 + int(random.bounded(8));
        // Editing stops once truncation has emptied the text, since no position is left to pick.
        for (int e = 0; e < edits && !text.isEmpty(); ++e) {
            const qsizetype at = random.bounded(int(text.size()));
            // Four edits: overwrite one byte, delete 1 to 20 bytes, insert 0 to 39 bytes copied
            // from the good text (often whole tags), or truncate at the position.
            switch (random.bounded(4)) {
            case 0:
                text[at] = char(random.bounded(256));
                break;
            case 1:
                text.remove(at, 1 + random.bounded(20));
                break;
            case 2:
                text.insert(at, good.mid(random.bounded(int(good.size())), random.bounded(40)));
                break;
            default:
                text.truncate(at);
            }
        }
        DictionaryPtr dictionary = Dictionary::create();
        if (LoadXML(dictionary, text)) {
            ++accepted;
        } else {
            // The dictionary started empty here, so a rejection must leave 0 entries.
            EXPECT_EQ(dictionary->count(), 0);
        }
    }
    // Some mutations must survive as XML, or the test would only try the parser.
    EXPECT_GT(accepted, 100);
}

} // namespace
