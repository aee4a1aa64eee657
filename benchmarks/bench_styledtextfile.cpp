// Loading and saving a large styled script (about 1 MB of RTF, several thousand paragraphs).
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "platform/styledtextfile.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// Builds 3600 paragraphs of 25 words each, 90,000 words in all, in three character formats.
void fillScript(QTextDocument &doc)
{
    // Ten words, some with non-ASCII characters (é and curly quotes), cycled through the script.
    const QString words[] = {QStringLiteral("Good"), QStringLiteral("evening,"), QStringLiteral("and"),
        QStringLiteral("welcome"), QStringLiteral("to"), QStringLiteral("tonight's"), QStringLiteral("news:"),
        QStringLiteral("caf\u00E9"), QStringLiteral("\u201Cquotes\u201D"), QStringLiteral("stories.")};
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setProperty(QTextFormat::FontPixelSize, 100);
    QTextCharFormat cue = plain;
    cue.setForeground(QColor(255, 0, 0));
    cue.setFontWeight(QFont::Bold);
    QTextCharFormat aside = plain;
    aside.setFontItalic(true);
    aside.setBackground(QColor(255, 255, 0));

    QTextCursor cursor(&doc);
    // Groups every insertion into one edit block.
    cursor.beginEditBlock();
    for (int p = 0; p < 3600; ++p) {
        // An empty document already holds one paragraph, so a block is inserted only from the
        // second paragraph on, giving 3600 blocks.
        if (p > 0) {
            QTextBlockFormat block;
            // Every seventh inserted paragraph (7, 14, ...) is centred. Paragraph 0 keeps the
            // first block's format.
            block.setAlignment(p % 7 == 0 ? Qt::AlignHCenter : Qt::AlignLeft);
            cursor.insertBlock(block);
        }
        for (int w = 0; w < 25; ++w) {
            // Word 3 is red and bold and word 12 italic on yellow, so each paragraph switches
            // format four times.
            const QTextCharFormat &format = w == 3 ? cue : w == 12 ? aside : plain;
            // The word is chosen by (p + w) % 10: for p = 1 and w = 3 that gives words[4], "to".
            cursor.insertText(words[(p + w) % std::size(words)] + u' ', format);
        }
    }
    cursor.endEditBlock();
}

// The script, built once: the document, its RTF in memory, and the same document saved to a file
// that the load benchmarks read.
struct Script
{
    Script()
    {
        fillScript(doc);
        rtf = RtfWriter::write(doc);
        file = dir.filePath(QStringLiteral("Script.rtf"));
        saveStyledText(file, doc);
    }
    QTextDocument doc;
    QByteArray rtf;
    QTemporaryDir dir;
    QString file;
};

Script &script()
{
    // Function-local static: built on the first benchmark that asks for it and shared by all that
    // follow.
    static Script s;
    return s;
}

void BM_SaveStyledText(benchmark::State &state)
{
    Script &s = script();
    for (auto _ : state)
        benchmark::DoNotOptimize(saveStyledText(s.file, s.doc));
    // The size is taken from the in-memory RTF, not from the saved file.
    state.counters["bytes"] = double(s.rtf.size());
    state.counters["paragraphs"] = s.doc.blockCount();
}
BENCHMARK(BM_SaveStyledText)->Unit(benchmark::kMillisecond);

void BM_LoadStyledText(benchmark::State &state)
{
    Script &s = script();
    // One document is loaded into on every iteration.
    QTextDocument doc;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadStyledText(s.file, doc));
    state.counters["bytes"] = double(s.rtf.size());
    state.counters["paragraphs"] = doc.blockCount();
}
BENCHMARK(BM_LoadStyledText)->Unit(benchmark::kMillisecond);

// The editor's case: the document is laid out at a width, so loading also lays the text out.
void BM_LoadStyledTextLaidOut(benchmark::State &state)
{
    Script &s = script();
    QTextDocument doc;
    // With a text width set, asking for the document's size makes it lay out the loaded text.
    doc.setTextWidth(1000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(loadStyledText(s.file, doc));
        benchmark::DoNotOptimize(doc.size());
    }
}
BENCHMARK(BM_LoadStyledTextLaidOut)->Unit(benchmark::kMillisecond);

void BM_WriteRtfInMemory(benchmark::State &state)
{
    Script &s = script();
    for (auto _ : state)
        benchmark::DoNotOptimize(RtfWriter::write(s.doc));
}
BENCHMARK(BM_WriteRtfInMemory)->Unit(benchmark::kMillisecond);

void BM_ReadRtfInMemory(benchmark::State &state)
{
    Script &s = script();
    QTextDocument doc;
    for (auto _ : state)
        benchmark::DoNotOptimize(RtfReader::read(s.rtf, doc));
}
BENCHMARK(BM_ReadRtfInMemory)->Unit(benchmark::kMillisecond);

} // namespace
