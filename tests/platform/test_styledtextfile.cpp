// Script files on disk: saved whole as RTF or as plain text, loaded as RTF or plain text by their
// content, and files that are no text refused.
#include "platform/styledtextfile.h"

#include "platform/rtfwriter.h"

#include "../support/filebytes.h"
#include "../support/filesizelimit.h"
#include "../support/nonregularfiles.h"
#include "../support/qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using LineEnd = ScriptFileForm::LineEnd;

class StyledTextFile : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    QString writeFile(const char *name, const QByteArray &bytes) const
    {
        return writeBytes(path(name), bytes);
    }
    static QByteArray readFile(const QString &path) { return readBytes(path); }

    // Loads a file that must open as plain text; its form.
    static ScriptFileForm openPlainText(const QString &file, QTextDocument &doc)
    {
        ScriptFileForm form;
        QString reason;
        EXPECT_TRUE(loadStyledText(file, doc, &reason, &form)) << qPrintable(reason);
        EXPECT_TRUE(form.plainText);
        return form;
    }

    QTemporaryDir m_dir;
};

TEST_F(StyledTextFile, SavedScriptLoadsBackTheSame)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat big;
    big.setFontFamilies({QStringLiteral("Arial")});
    big.setProperty(QTextFormat::FontPixelSize, 100);
    big.setForeground(QColor(255, 200, 0));
    big.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Caf\u00E9 \u2014 first"), big);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    big.setFontItalic(true);
    cursor.insertText(QStringLiteral("second"), big);

    const QString file = path("Script.rtf");
    ASSERT_TRUE(saveStyledText(file, doc));
    EXPECT_TRUE(readFile(file).startsWith("{\\rtf1"));

    QTextDocument back;
    ASSERT_TRUE(loadStyledText(file, back));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    EXPECT_EQ(RtfWriter::write(back), RtfWriter::write(doc)) << "same text and style runs";

    // Saving again replaces the file whole.
    doc.setPlainText(QStringLiteral("short"));
    ASSERT_TRUE(saveStyledText(file, doc));
    ASSERT_TRUE(loadStyledText(file, back));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("short"));
}

TEST_F(StyledTextFile, ContentDecidesBetweenRtfAndPlainText)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain.txt", "line one\nline two\n", QStringLiteral("line one\nline two\n")},
        {"windows.txt", "one\r\ntwo\rthree", QStringLiteral("one\ntwo\nthree")},
        {"bom.txt", "\xEF\xBB\xBFUTF-8 \xC3\xA9\xE2\x82\xAC", QStringLiteral("UTF-8 \u00E9\u20AC")},
        {"latin.txt", "caf\xE9 \x80 \xFF", QStringLiteral("caf\u00E9 \u20AC \u00FF")},
        {"utf16.txt", QByteArray("\xFF\xFEh\0i\0", 6), QStringLiteral("hi")},
        {"not-really.rtf", "{\\rt plain after all", QStringLiteral("{\\rt plain after all")},
        {"really.txt", "{\\rtf1\\ansi styled\\par}", QStringLiteral("styled")},
        {"no-extension", "{\\rtf1 x\\'e9}", QStringLiteral("x\u00E9")},
        {"white space first", "\n  {\\rtf1 x}", QStringLiteral("x")},
        {"bom first", "\xEF\xBB\xBF{\\rtf1 x}", QStringLiteral("x")},
        {"bom and white space first", "\xEF\xBB\xBF\r\n{\\rtf1 x}", QStringLiteral("x")},
        {"utf16 beginning as RTF does", QByteArray("\xFF\xFE{\0\\\0r\0t\0f\0", 12), QStringLiteral("{\\rtf")},
        {"empty.txt", "", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        ASSERT_TRUE(loadStyledText(writeFile(c.name, c.bytes), doc));
        EXPECT_EQ(doc.toPlainText(), c.text);
    }
}

// A plain-text file is read with the form it was written in, and written back as plain text in that
// form: its byte-order mark and its line ends (as its first line ends: LF, CR LF or CR alone) stay, UTF-16
// stays UTF-16, Latin-1 becomes UTF-8, and the text reads back the same.
TEST_F(StyledTextFile, PlainTextSavesAsUtf8InItsOwnForm)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool byteOrderMark;
        LineEnd lineEnd;
        QByteArray saved;
    } cases[] = {
        {"utf8.txt", "caf\xC3\xA9 \xE2\x82\xAC\nline two\n", false, LineEnd::Lf,
            "caf\xC3\xA9 \xE2\x82\xAC\nline two\n"},
        {"latin1.txt", "caf\xE9 \x80 \xFF\nline two\n", false, LineEnd::Lf,
            "caf\xC3\xA9 \xE2\x82\xAC \xC3\xBF\nline two\n"},
        {"windows.txt", "one\r\ntwo\r\n\r\n", false, LineEnd::CrLf, "one\r\ntwo\r\n\r\n"},
        {"bom.txt", "\xEF\xBB\xBFone\ntwo", true, LineEnd::Lf, "\xEF\xBB\xBFone\ntwo"},
        {"utf16.txt", QByteArray("\xFF\xFEh\0\xE9\0\r\0\n\0", 10), true, LineEnd::CrLf,
            QByteArray("\xFF\xFEh\0\xE9\0\r\0\n\0", 10)},
        {"mac.txt", "one\rtwo\r", false, LineEnd::Cr, "one\rtwo\r"},
        {"mac, UTF-16", QByteArray("\xFE\xFF\0h\0\r\0i", 8), true, LineEnd::Cr,
            QByteArray("\xFE\xFF\0h\0\r\0i", 8)},
        {"CR first, then CR LF and LF", "one\rtwo\r\nthree\nfour", false, LineEnd::Cr,
            "one\rtwo\rthree\rfour"},
        {"LF first, then CR", "one\ntwo\rthree", false, LineEnd::Lf, "one\ntwo\nthree"},
        {"an empty first line ending in CR", "\r\rtext", false, LineEnd::Cr, "\r\rtext"},
        {"no-end.txt", "last line", false, LineEnd::Lf, "last line"},
        {"empty.txt", "", false, LineEnd::Lf, ""},
        {"tabs and spaces.txt", "\tindented\xC2\xA0\n  \n", false, LineEnd::Lf, "\tindented\xC2\xA0\n  \n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(c.name, c.bytes);
        QTextDocument doc;
        ScriptFileForm form;
        form.skipped = RtfReader::Skip::Pictures;
        ASSERT_TRUE(loadStyledText(file, doc, nullptr, &form));
        EXPECT_TRUE(form.plainText);
        EXPECT_EQ(form.byteOrderMark, c.byteOrderMark);
        EXPECT_EQ(form.lineEnd, c.lineEnd);
        EXPECT_FALSE(form.skipped);
        const QString text = doc.toPlainText();

        ASSERT_TRUE(savePlainText(file, doc, form));
        EXPECT_EQ(readFile(file), c.saved);
        QTextDocument back;
        ASSERT_TRUE(loadStyledText(file, back));
        EXPECT_EQ(back.toPlainText(), text);
    }
}

// `count` lines of a control code, `letters` and `end`: with 17 letters and a line end counted as two
// characters, one control code in twenty, the most a text file holds.
QByteArray controlLines(int count, const QByteArray &letters, const QByteArray &end)
{
    return QByteArray("\x01" + letters + end).repeated(count);
}

const QByteArray kLetters = "abcdefghijklmnopq";

// Plain text opened, saved as it is and opened again reads the same characters, in the same form:
// a byte-order mark is never text, a UTF-16 file stays UTF-16, a text that begins as RTF does stays
// plain text, and a save that changes how lines end never makes the file "not a text file".
TEST_F(StyledTextFile, PlainTextOpensSavesAndOpensAgainTheSame)
{
    const QString rtfLike = QStringLiteral("{\\rtf1 First word\r\nsecond line\r\n");
    // Opened before as a text whose share of control codes was at the bound, the CRs counted, and
    // refused once saved with one kind of line end.
    const QByteArray mixed = controlLines(1, kLetters + "r", "\n") + controlLines(39, kLetters, "\r\n");
    const QByteArray mixedSaved = controlLines(1, kLetters + "r", "\n") + controlLines(39, kLetters, "\n");
    const QByteArray lf = controlLines(40, kLetters, "\n");
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text; // as the editor shows it
        QByteArray saved; // empty: the bytes as they were
        QStringConverter::Encoding encoding = QStringConverter::Utf8;
        bool byteOrderMark = true;
    } cases[] = {
        {"a UTF-8 mark and one Latin-1 byte",
            "\xEF\xBB\xBF"
            "Caf\xE9 \xE2\x80\x94 cr\xC3\xA8me\n",
            QStringLiteral("Caf\u00E9 \u2014 cr\u00E8me\n"),
            "\xEF\xBB\xBF"
            "Caf\xC3\xA9 \xE2\x80\x94 cr\xC3\xA8me\n"},
        {"a UTF-8 mark and Latin-1 throughout", "\xEF\xBB\xBF\xE9t\xE9", QStringLiteral("\u00E9t\u00E9"),
            "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9"},
        {"a UTF-8 mark, then one more", "\xEF\xBB\xBF\xEF\xBB\xBFx", QStringLiteral("\uFEFFx"), {}},
        {"UTF-8 with its mark, beginning as RTF does after a second mark",
            "\xEF\xBB\xBF\xEF\xBB\xBF{\\rtf1 First\nsecond\n",
            QStringLiteral("\uFEFF{\\rtf1 First\nsecond\n"), {}},
        {"UTF-16 beginning as RTF does", utf16Bytes(rtfLike, QStringConverter::Utf16LE),
            QStringLiteral("{\\rtf1 First word\nsecond line\n"), {}, QStringConverter::Utf16LE},
        {"UTF-16, big-endian, beginning as RTF does", utf16Bytes(rtfLike, QStringConverter::Utf16BE),
            QStringLiteral("{\\rtf1 First word\nsecond line\n"), {}, QStringConverter::Utf16BE},
        {"UTF-16 beyond the first plane",
            utf16Bytes(QStringLiteral("\U0001F600 \u00E9\n"), QStringConverter::Utf16LE),
            QStringLiteral("\U0001F600 \u00E9\n"), {}, QStringConverter::Utf16LE},
        {"UTF-16, white space before what reads as RTF",
            utf16Bytes(QStringLiteral(" \r\n{\\rtf1 x}"), QStringConverter::Utf16LE),
            QStringLiteral(" \n{\\rtf1 x}"), {}, QStringConverter::Utf16LE},
        {"mixed line ends, control codes at the bound", mixed, QString::fromLatin1(mixedSaved), mixedSaved,
            QStringConverter::Utf8, false},
        {"CR LF, control codes at the bound", controlLines(40, kLetters, "\r\n"), QString::fromLatin1(lf), {},
            QStringConverter::Utf8, false},
        {"LF, control codes at the bound", lf, QString::fromLatin1(lf), {}, QStringConverter::Utf8, false},
        {"Latin-1 with CR, control codes at the bound", controlLines(40, "abcdefghijklmnop\xE9", "\r"),
            QString::fromLatin1(controlLines(40, "abcdefghijklmnop\xE9", "\n")),
            controlLines(40, "abcdefghijklmnop\xC3\xA9", "\r"), QStringConverter::Utf8, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile("script.txt", c.bytes);
        QTextDocument doc;
        const ScriptFileForm form = openPlainText(file, doc);
        EXPECT_EQ(form.encoding, c.encoding);
        EXPECT_EQ(form.byteOrderMark, c.byteOrderMark);
        EXPECT_EQ(doc.toPlainText(), c.text);

        ASSERT_TRUE(savePlainText(file, doc, form));
        EXPECT_EQ(readFile(file), c.saved.isEmpty() ? c.bytes : c.saved);
        QTextDocument back;
        const ScriptFileForm again = openPlainText(file, back);
        EXPECT_EQ(again.encoding, form.encoding);
        EXPECT_EQ(again.byteOrderMark, form.byteOrderMark);
        EXPECT_EQ(back.toPlainText(), c.text);
    }
}

// Whatever the editor holds, what a plain-text save writes opens again as plain text with the same
// characters: a UTF-8 text that holds more control codes than a text file does is written with a
// byte-order mark, one that would begin "{\rtf" (after white space, or its mark) in UTF-16, which
// its own mark tells apart from RTF; a NUL, which no text file holds, is written as the replacement
// character.
TEST_F(StyledTextFile, WhatAPlainTextSaveWritesOpensAgain)
{
    QByteArray manyControls;
    for (int i = 0; i < 60; ++i)
        manyControls += i % 2 ? "\x02" : "w";
    ScriptFileForm utf16;
    utf16.encoding = QStringConverter::Utf16LE;
    utf16.byteOrderMark = true;
    ScriptFileForm utf16BigEndian = utf16;
    utf16BigEndian.encoding = QStringConverter::Utf16BE;
    ScriptFileForm windows;
    windows.lineEnd = LineEnd::CrLf;
    ScriptFileForm marked;
    marked.byteOrderMark = true;
    const struct
    {
        const char *what;
        QString text;
        ScriptFileForm form;
        QByteArray saved;
        QString back = {}; // empty: the text
    } cases[] = {
        {"a new script that begins as RTF does", QStringLiteral("{\\rtf1 typed"), {},
            QByteArray("\xFF\xFE{\0\\\0r\0t\0f\0"
                       "1\0 \0t\0y\0p\0e\0d\0",
                26)},
        {"the same after white space", QStringLiteral("\t\n {\\rtf1"), {},
            utf16Bytes(QStringLiteral("\t\n {\\rtf1"), QStringConverter::Utf16LE)},
        {"the same in a file with Windows line ends", QStringLiteral("{\\rtf\nx"), windows,
            utf16Bytes(QStringLiteral("{\\rtf\r\nx"), QStringConverter::Utf16LE)},
        {"the same in a file with a byte-order mark", QStringLiteral("{\\rtf1"), marked,
            utf16Bytes(QStringLiteral("{\\rtf1"), QStringConverter::Utf16LE)},
        {"the same after a character that is a byte-order mark", QStringLiteral("\uFEFF{\\rtf1"), {},
            utf16Bytes(QStringLiteral("\uFEFF{\\rtf1"), QStringConverter::Utf16LE)},
        {"the same after it in a file with a byte-order mark", QStringLiteral("\uFEFF{\\rtf1"), marked,
            "\xEF\xBB\xBF\xEF\xBB\xBF{\\rtf1"},
        {"the same in UTF-16", QStringLiteral("{\\rtf1"), utf16,
            QByteArray("\xFF\xFE{\0\\\0r\0t\0f\0"
                       "1\0",
                14)},
        {"the same in UTF-16, big-endian", QStringLiteral("{\\rtf1"), utf16BigEndian,
            utf16Bytes(QStringLiteral("{\\rtf1"), QStringConverter::Utf16BE)},
        {"almost RTF", QStringLiteral("{\\rt"), {}, "{\\rt"},
        {"control codes throughout", QString::fromLatin1(manyControls), {}, "\xEF\xBB\xBF" + manyControls},
        {"a NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), {},
            "a\xEF\xBF\xBD"
            "b",
            QStringLiteral("a\uFFFDb")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        doc.setPlainText(c.text);
        const QString file = path("saved.txt");
        ASSERT_TRUE(savePlainText(file, doc, c.form));
        EXPECT_EQ(readFile(file), c.saved);
        QTextDocument back;
        openPlainText(file, back);
        EXPECT_EQ(back.toPlainText(), c.back.isEmpty() ? c.text : c.back);
    }
}

// Whether a plain text's bytes are UTF-8 decides how they read: UTF-8 throughout reads as UTF-8,
// anything else byte by byte as Windows-1252 (after a UTF-8 mark, only the bytes that are no valid
// sequence). Overlong forms, surrogates, code points beyond U+10FFFF and a sequence cut short (at the
// end of the file too) are no UTF-8. A byte-order mark declares the file text, however many control
// codes it holds, only when what follows the mark is valid in the encoding it names.
TEST_F(StyledTextFile, TheBytesDecideWhetherATextIsUtf8)
{
    const QByteArray controls = QByteArray("\x01\x02\x03").repeated(20);
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool utf8;
        QString marked = {}; // read after a UTF-8 mark, when not as without it
    } cases[] = {
        {"ASCII", "script", true},
        {"two bytes", "caf\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC 5", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"the last code point", "\xF4\x8F\xBF\xBF", true},
        {"overlong slash in two bytes", "a\xC0\xAF", false},
        {"overlong in two bytes from C1", "a\xC1\xBF", false},
        {"overlong slash in three bytes", "a\xE0\x80\xAF", false},
        {"overlong U+07FF in three bytes", "a\xE0\x9F\xBF", false},
        {"overlong slash in four bytes", "a\xF0\x80\x80\xAF", false},
        {"overlong U+FFFF in four bytes", "a\xF0\x8F\xBF\xBF", false},
        {"a surrogate", "a\xED\xA0\x80", false},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80", false},
        {"a lead byte beyond F4", "a\xF5\x80\x80\x80", false},
        {"a lone continuation byte", "a\x80", false},
        {"a Latin-1 letter at the end", "caf\xE9", false},
        {"cut short at the end after two bytes of four", "ab\xF0\x9F", false},
        {"cut short at the end after three bytes of four", "ab\xF0\x9F\x98", false},
        {"cut short before more", "\xE2\x82 ab", false},
        {"valid, then cut short at the end", "\xC3\xA9\xE2\x82", false, QStringLiteral("\u00E9\u00E2\u201A")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = c.utf8 ? QString::fromUtf8(c.bytes) : RtfReader::decodeCodePage(c.bytes, 1252);
        EXPECT_EQ(decodePlainText(c.bytes), text);
        const QByteArray marked = "\xEF\xBB\xBF" + c.bytes;
        EXPECT_EQ(decodePlainText(marked), c.marked.isEmpty() ? text : c.marked);

        // Control codes throughout, and the bytes at the file's end.
        QTextDocument doc;
        EXPECT_EQ(loadStyledText(writeFile("marked.txt", "\xEF\xBB\xBF" + controls + c.bytes), doc), c.utf8);
    }

    const auto utf16
        = [&controls](QStringConverter::Encoding encoding, const QByteArray &tail) -> QByteArray {
        return utf16Bytes(QString::fromLatin1(controls), encoding) + tail;
    };
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool declared;
    } marks[] = {
        {"UTF-16", utf16(QStringConverter::Utf16LE, QByteArray("x\0", 2)), true},
        {"UTF-16, big-endian", utf16(QStringConverter::Utf16BE, QByteArray("\0x", 2)), true},
        {"UTF-16 with a surrogate pair", utf16(QStringConverter::Utf16LE, QByteArray("\x3D\xD8\x00\xDE", 4)),
            true},
        {"UTF-16 and one byte more", utf16(QStringConverter::Utf16LE, "x"), false},
        {"UTF-16, big-endian, and one byte more", utf16(QStringConverter::Utf16BE, "x"), false},
        {"UTF-16 ending in half a pair", utf16(QStringConverter::Utf16LE, "\x3D\xD8"), false},
        {"UTF-16 with a lone low surrogate", utf16(QStringConverter::Utf16LE, QByteArray("\x00\xDEx\0", 4)),
            false},
    };
    for (const auto &c : marks) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        EXPECT_EQ(loadStyledText(writeFile("marked.txt", c.bytes), doc), c.declared);
    }
}

// Breaks within a paragraph are line ends too; frame marks and objects are no text and stay out.
TEST_F(StyledTextFile, PlainTextBytesOfAnEditedDocument)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("bold"), bold);
    cursor.insertText(QStringLiteral(" line\u2028break\uFFFC"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("\U0001F600"));
    EXPECT_EQ(plainTextBytes(doc, {}), QByteArray("bold line\nbreak\n\xF0\x9F\x98\x80"));
    ScriptFileForm windows;
    windows.lineEnd = LineEnd::CrLf;
    windows.byteOrderMark = true;
    EXPECT_EQ(plainTextBytes(doc, windows),
        QByteArray("\xEF\xBB\xBF"
                   "bold line\r\nbreak\r\n\xF0\x9F\x98\x80"));
    ScriptFileForm mac;
    mac.lineEnd = LineEnd::Cr;
    EXPECT_EQ(plainTextBytes(doc, mac), QByteArray("bold line\rbreak\r\xF0\x9F\x98\x80"));
}

// A file that holds no text (NUL bytes, or control codes throughout: a picture, a program, a word
// processor's own document) is refused with a reason that names it so, and the document stays as it
// was. UTF-16 with its byte-order mark, Latin-1 and text with a few control codes are text.
TEST_F(StyledTextFile, AFileThatIsNotTextIsRefusedAndNamed)
{
    QByteArray controls;
    for (int i = 0; i < 400; ++i)
        controls += char(i % 3 == 0 ? 1 + i % 31 : 'a' + i % 26);
    QByteArray fewControls = QByteArray("words ").repeated(40);
    fewControls[10] = '\x01';
    fewControls[100] = '\x02';
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool text;
    } cases[] = {
        {"png.txt", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x02", 20), false},
        {"nul.txt", QByteArray("A line\0\n", 8), false},
        {"controls.txt", controls, false},
        {"utf16 of NULs.txt", QByteArray("\xFF\xFE\0\0\0\0", 6), false},
        {"utf16.txt", QByteArray("\xFF\xFEh\0i\0", 6), true},
        {"latin1.txt", "\xE9\xE8\xE0\xF9\xE7\xEA\xEB\xEE\xEF\xF4\xFB\xFC\xC9\xC0", true},
        {"few controls.txt", fewControls, true},
        {"page breaks and escapes.txt", "page one\fpage two \x1B[1mbold\x1B[0m\x1A", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("keep me"));
        QString reason;
        EXPECT_EQ(loadStyledText(writeFile(c.name, c.bytes), doc, &reason), c.text);
        if (c.text) {
            EXPECT_NE(doc.toPlainText(), QStringLiteral("keep me"));
        } else {
            EXPECT_EQ(reason,
                QStringLiteral("It is not a text file: it holds bytes that are no text (NUL bytes or control "
                               "codes), as a picture, a program or a word processor's own document does."));
            EXPECT_EQ(doc.toPlainText(), QStringLiteral("keep me"));
        }
    }
}

// An RTF file tells which of its content the document did not take.
TEST_F(StyledTextFile, RtfTellsWhatItsDocumentDidNotTake)
{
    QTextDocument doc;
    ScriptFileForm form;
    form.plainText = true;
    ASSERT_TRUE(loadStyledText(QStringLiteral(CORVEL_TEST_DATA "/wordprocessor.rtf"), doc, nullptr, &form));
    EXPECT_FALSE(form.plainText);
    EXPECT_EQ(form.skipped.toInt(),
        (RtfReader::Skip::Pictures | RtfReader::Skip::Tables | RtfReader::Skip::Footnotes
            | RtfReader::Skip::Links | RtfReader::Skip::Bookmarks | RtfReader::Skip::Comments
            | RtfReader::Skip::HeadersAndFooters)
            .toInt());
}

TEST_F(StyledTextFile, FailuresReportFalseAndKeepTheDocument)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("keep me"));
    EXPECT_FALSE(loadStyledText(path("missing.rtf"), doc));
    EXPECT_FALSE(loadStyledText(m_dir.path(), doc)) << "a folder";
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("keep me"));

    EXPECT_FALSE(saveStyledText(path("no-such-folder/Script.rtf"), doc));
    EXPECT_FALSE(saveStyledText(m_dir.path(), doc)) << "a folder";

    // A save that fails midway (here at a file-size limit) leaves the old file as it was.
    const QString file = writeFile("old.rtf", "{\\rtf1 old}");
    doc.setPlainText(QString(8192, u'x'));
    {
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.isActive());
        EXPECT_FALSE(saveStyledText(file, doc));
    }
    EXPECT_EQ(readFile(file), QByteArray("{\\rtf1 old}"));
    EXPECT_EQ(
        QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("old.rtf")})
        << "no partial file beside";
}

// A script over the size a script may hold is refused with its size and the bound, two figures that
// read differently however close the sizes: rounded where that tells them apart, else in bytes.
TEST_F(StyledTextFile, AScriptTooLargeIsToldWithFiguresThatDiffer)
{
    constexpr qint64 bound = 64 * 1024 * 1024;
    struct Case
    {
        qint64 size;
        const char *held;
        const char *limit;
    };
    const Case cases[] = {
        {bound + 1, "67,108,865 bytes", "67,108,864 bytes"},
        {bound + 10, "67,108,874 bytes", "67,108,864 bytes"},
        {bound + 52428, "67,161,292 bytes", "67,108,864 bytes"}, // the last that rounds to 64.0 MB
        {bound + 52429, "64.1 MB", "64.0 MB"},
        {68 * 1024 * 1024, "68.0 MB", "64.0 MB"},
        {qint64(5) * 1024 * 1024 * 1024, "5.0 GB", "64.0 MB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const QString file = writeFile("big.txt", "A line of a script.\n");
        ASSERT_TRUE(QFile::resize(file, c.size)); // sparse: quick, and costs no disk
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("keep me"));
        QString reason;
        EXPECT_FALSE(loadStyledText(file, doc, &reason));
        EXPECT_EQ(reason,
            QStringLiteral("It holds %1, more than the %2 a script may hold.")
                .arg(QLatin1String(c.held), QLatin1String(c.limit)));
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("keep me"));
    }
}

// Sizes told apart from the size they are shown with; alone, or against one that reads differently,
// as the operator reads sizes.
TEST(DataSizeText, TwoSizesNeverReadAlike)
{
    struct Case
    {
        qint64 bytes;
        qint64 other;
        const char *text;
    };
    const Case cases[] = {
        {18, 18, "18 bytes"},
        {1023, 1024, "1023 bytes"},
        {1024, 1023, "1.0 kB"},
        {1025, 1024, "1,025 bytes"},
        {1024, 1025, "1,024 bytes"},
        {67108864, 67108864, "64.0 MB"},
        {67108864, 67108874, "67,108,864 bytes"},
        {67108874, 67108864, "67,108,874 bytes"},
        {67108864, 71303168, "64.0 MB"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dataSizeText(c.bytes, c.other), QLatin1String(c.text)) << c.bytes << " " << c.other;
        EXPECT_TRUE(c.bytes == c.other || dataSizeText(c.bytes, c.other) != dataSizeText(c.other, c.bytes));
    }
}

// Files that report no size are read as far as they go, and no further than a script can be.
TEST_F(StyledTextFile, FilesThatReportNoSize)
{
    QTextDocument doc;
    ASSERT_TRUE(loadStyledText(QStringLiteral("/proc/self/status"), doc));
    EXPECT_TRUE(doc.toPlainText().startsWith(QStringLiteral("Name:")));

    doc.setPlainText(QStringLiteral("keep me"));
    EXPECT_FALSE(loadStyledText(QStringLiteral("/dev/zero"), doc)) << "endless";
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("keep me"));
}

// Only a regular file is read. A named pipe, a socket, a device, a folder or a
// link that loops is refused at once, with a reason that says what it is, and
// stays as it was; a pipe no program writes into never holds the load.
TEST_F(StyledTextFile, ItemsThatAreNoRegularFileAreRefusedWithoutWaiting)
{
    using namespace NonRegularFiles;
    const QString pipe = path("pipe.rtf");
    makePipe(pipe);
    const QString socket = path("socket.rtf");
    makeSocket(socket);
    const QString device = path("device.rtf");
    makeDevice(device);
    const QString zero = path("zero.txt");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString loop = path("loop.rtf");
    makeLoop(loop);
    const QString linkToPipe = path("to-pipe.rtf");
    ASSERT_TRUE(QFile::link(pipe, linkToPipe));
    const QString folder = path("folder.rtf");
    ASSERT_TRUE(QDir().mkdir(folder));

    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {pipe, QStringLiteral("It is a named pipe, not a file.")},
        {linkToPipe, QStringLiteral("It is a named pipe, not a file.")},
        {socket, QStringLiteral("It is a socket, not a file.")},
        {device, QStringLiteral("It is a device, not a file.")},
        {QStringLiteral("/dev/zero"), QStringLiteral("It is a device, not a file.")},
        {zero, QStringLiteral("It is a device, not a file.")},
        {loop, QStringLiteral("It is a symbolic link that leads round in a loop, to no file.")},
        {folder, QStringLiteral("It is a folder, not a file.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString before = describe(c.path);
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("keep me"));
        QString reason;
        bool loaded = true;
        {
            const PipeWatchdog watchdog({pipe});
            loaded = loadStyledText(c.path, doc, &reason);
            EXPECT_FALSE(watchdog.fired()) << "the load waited on the pipe";
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("keep me"));
        EXPECT_EQ(describe(c.path), before);
    }
}

// The address space the process holds now, in bytes (sanitizers reserve terabytes up front).
rlim_t addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readLine().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}

// In a child process: loads the file with little address space left beyond what is in use, and
// exits with 0 when it loaded.
[[noreturn]] void loadUnderATightLimit(const QString &file, const QString &expected)
{
    // Fonts and converters are loaded before the limit, so that only the load itself counts.
    QTextDocument doc;
    loadStyledText(file, doc);
    const rlim_t inUse = addressSpaceInUse();
    const rlimit tight {inUse + 32 * 1024 * 1024, inUse + 32 * 1024 * 1024};
    if (inUse == 0 || setrlimit(RLIMIT_AS, &tight) != 0)
        _exit(2);
    _exit(loadStyledText(file, doc) && doc.toPlainText() == expected ? 0 : 1);
}

// Memory follows what the file holds: a small script opens when little address space is left.
TEST_F(StyledTextFile, SmallFileLoadsUnderATightAddressSpaceLimit)
{
    const QString file = writeFile("tiny.txt", "Hello\n");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loadUnderATightLimit(file, QStringLiteral("Hello\n")), ::testing::ExitedWithCode(0), "");
}

} // namespace
