// The block printer: its blocks are the field's wrapped lines at the same
// width, and drawing a block puts that line, styled, into its band only.
#include "platform/blockprinter.h"
#include "platform/styledtextfield.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Styled text of every kind that moves line breaks: sizes from 16 to 72,
// bold, the three alignments, a word longer than any line, a line end inside
// a paragraph, an empty paragraph and a final line end.
std::unique_ptr<StyledTextField> styledField()
{
    auto field = std::make_unique<StyledTextField>(QStringLiteral("Prompt_Edit"));
    field->setFieldFontName(QStringLiteral("Arial"));
    field->setFieldFontSize(30);
    const QString text = QStringLiteral("Good evening, and welcome to the news at nine. ")
        + QStringLiteral("Tonight: Supercalifragilisticexpialidociousnessofeverything here.\n")
        + QStringLiteral("A centred paragraph with some large words in it") + QChar(QChar::LineSeparator)
        + QStringLiteral("and a line end inside.\n\n")
        + QStringLiteral("Right aligned, bold and small print follows, then the end.\n");
    field->setText(text);
    const struct
    {
        int start, length, size;
    } sizes[] = {{5, 7, 72}, {60, 20, 16}, {140, 11, 55}, {200, 30, 20}};
    for (const auto &run : sizes) {
        field->setSelectionStart(run.start);
        field->setSelectionLength(run.length);
        field->setSelectionFontSize(run.size);
    }
    field->setSelectionStart(115);
    field->setSelectionLength(10);
    field->setSelectionAlignment(2);
    field->setSelectionStart(text.indexOf(QStringLiteral("Right")));
    field->setSelectionLength(25);
    field->setSelectionAlignment(3);
    field->toggleSelectionBold();
    return field;
}

bool isInk(QRgb pixel)
{
    return pixel != qRgb(255, 255, 255);
}

QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

TEST(BlockPrinter, BreaksEqualTheFieldsLinesAtTheSameWidth)
{
    auto field = styledField();
    for (int width : {90, 180, 320, 546, 900}) {
        field->resize(width + StyledTextField::TextWidthInset, 300);
        BlockPrinter printer(*field, width);
        ASSERT_EQ(printer.width(), field->layoutWidth());
        ASSERT_EQ(printer.blockCount(), field->lineCount()) << "width " << width;
        QString joined;
        for (int i = 0; i < printer.blockCount(); ++i) {
            EXPECT_EQ(printer.blockText(i), field->lineText(i)) << "width " << width << " block " << i;
            joined += printer.blockText(i);
        }
        EXPECT_EQ(joined, field->text());
        // The narrow widths must break the long word, the wide one must not.
        EXPECT_GT(printer.blockCount(), 5);
    }

    // A different margin moves the breaks in both alike.
    field->setDocumentMargin(30);
    field->resize(334, 300);
    BlockPrinter printer(*field, 320);
    ASSERT_EQ(printer.blockCount(), field->lineCount());
    for (int i = 0; i < printer.blockCount(); ++i)
        EXPECT_EQ(printer.blockText(i), field->lineText(i));
}

TEST(BlockPrinter, IsACopyOfTheText)
{
    auto field = styledField();
    field->resize(400, 300);
    BlockPrinter printer(*field, 386);
    const int blocks = printer.blockCount();
    const QString first = printer.blockText(0);
    field->setText(QStringLiteral("changed"));
    EXPECT_EQ(printer.blockCount(), blocks);
    EXPECT_EQ(printer.blockText(0), first);
}

// The blocks holding a character are exactly those whose text has it,
// wrapped lines of one paragraph each on their own.
TEST(BlockPrinter, FindsTheBlocksHoldingACharacter)
{
    auto field = styledField();
    field->setText(QStringLiteral("* first\nno mark here\n\nlast * and *\n") + QString(40, u'w')
        + QStringLiteral(" *") + QString(40, u'w'));
    field->resize(400, 300);
    BlockPrinter printer(*field, 386);
    std::vector<int> expected;
    for (int i = 0; i < printer.blockCount(); ++i) {
        if (printer.blockText(i).contains(u'*'))
            expected.push_back(i);
    }
    // The long paragraph wraps: its mark is in one of its lines only.
    ASSERT_GT(printer.blockCount(), 5);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(printer.blocksHolding(u'*'), expected);
    EXPECT_TRUE(printer.blocksHolding(u'#').empty());
}

TEST(BlockPrinter, EmptyTextHasNoBlocks)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    BlockPrinter printer(field, 300);
    EXPECT_EQ(printer.blockCount(), 0);
    EXPECT_TRUE(printer.atEnd());
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    printer.drawNextBlock(image, 0, 0, 40);
    printer.drawBlock(image, 0, 0, 0, 40);
    printer.drawBlock(image, -1, 0, 0, 40);
    EXPECT_TRUE(inkBounds(image).isNull());
    EXPECT_EQ(printer.blockHeight(0), 0);
    EXPECT_EQ(printer.blockText(3), QString());
}

// Each block drawn alone: ink only inside its band (x, y, width, height), and
// there is ink for every line with visible characters.
TEST(BlockPrinter, DrawsEachBlockInItsBandOnly)
{
    auto field = styledField();
    const int width = 546;
    field->resize(width + StyledTextField::TextWidthInset, 300);
    BlockPrinter printer(*field, width);
    const int left = 37;
    const int top = 61;
    int drawn = 0;
    while (!printer.atEnd()) {
        const int index = printer.nextBlock();
        const int height = printer.blockHeight(index);
        ASSERT_GT(height, 10);
        QImage image(width + 100, height + 150, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        printer.drawNextBlock(image, left, top, height);
        ++drawn;
        const QRect ink = inkBounds(image);
        if (printer.blockText(index).trimmed().isEmpty()) {
            EXPECT_TRUE(ink.isNull()) << "block " << index;
            continue;
        }
        ASSERT_FALSE(ink.isNull()) << "block " << index;
        EXPECT_TRUE(QRect(left, top, width, height).contains(ink)) << "block " << index;
    }
    EXPECT_EQ(drawn, printer.blockCount());

    // A band lower than the line cuts it off at the band's bottom.
    const int cut = printer.blockHeight(0) * 2 / 3;
    QImage whole(width, 200, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    QImage image = whole;
    printer.drawBlock(whole, 0, 0, 10);
    printer.drawBlock(image, 0, 0, 10, cut);
    const QRect ink = inkBounds(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(inkBounds(whole).bottom(), 10 + cut);
    EXPECT_EQ(ink.top(), inkBounds(whole).top());
    EXPECT_EQ(ink.bottom(), 10 + cut - 1);
}

// Alignment, colour and the field's own colour reach the picture.
TEST(BlockPrinter, DrawsAlignmentAndColours)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    field.setFieldFontName(QStringLiteral("Arial"));
    field.setFieldFontSize(40);
    field.setFieldTextColor(Color::RGB(0, 160, 0));
    field.setText(QStringLiteral("left\ncentre\nright red"));
    field.setSelectionStart(5);
    field.setSelectionAlignment(2);
    field.setSelectionStart(12);
    field.setSelectionAlignment(3);
    field.setSelectionStart(18);
    field.setSelectionLength(3);
    field.setSelectionTextColor(Color::RGB(220, 0, 0));
    const int width = 600;
    BlockPrinter printer(field, width);
    ASSERT_EQ(printer.blockCount(), 3);

    QRect bounds[3];
    bool red = false;
    bool green = false;
    for (int i = 0; i < 3; ++i) {
        QImage image(width, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        printer.drawBlock(image, i, 0, 0, 80);
        bounds[i] = inkBounds(image);
        ASSERT_FALSE(bounds[i].isNull());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red = red || (c.red() > 180 && c.green() < 60 && c.blue() < 60);
                green = green || (c.green() > 120 && c.red() < 60 && c.blue() < 60);
            }
        }
    }
    EXPECT_LT(bounds[0].left(), 20); // left: at the margin
    EXPECT_NEAR(bounds[1].center().x(), width / 2, 12); // centred
    EXPECT_GT(bounds[2].right(), width - 20); // right: at the far margin
    EXPECT_GT(bounds[2].left(), width / 2);
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
}

TEST(BlockPrinter, BlockHeightsFollowTheSizes)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    field.setFieldFontName(QStringLiteral("Arial"));
    field.setFieldFontSize(20);
    field.setText(QStringLiteral("small\nbig\nsmall"));
    field.setSelectionStart(6);
    field.setSelectionLength(3);
    field.setSelectionFontSize(100);
    BlockPrinter printer(field, 500);
    ASSERT_EQ(printer.blockCount(), 3);
    EXPECT_EQ(printer.blockHeight(0), printer.blockHeight(2));
    EXPECT_GT(printer.blockHeight(1), 100);
    EXPECT_LT(printer.blockHeight(0), 30);
}

// The least height that a text may be refused by before any layout is never
// above the height Qt lays the text out to: for prose and for what moves
// widths (kerning pairs, ligatures, marks, zero-width and format characters,
// joined scripts, characters with no glyph in the font, tabs and runs of
// spaces), one long paragraph or many, empty paragraphs alone or among long
// ones, in upright, slanted and bold text of several fonts and sizes, at
// widths from narrower than a letter to a screen.
TEST(TextLines, LeastHeightIsNeverAboveTheLaidOutHeight)
{
    const QString texts[] = {
        QStringLiteral("Good evening, and welcome to the news at nine. "),
        QStringLiteral("AVAWAYTaToTeVaWaYoLTP.F,r.y.AVAVAVAV"),
        QStringLiteral("fi fl ffi ffl office affluent waffle "),
        QStringLiteral("Καλησπέρα σας και καλώς ορίσατε. Добрый вечер и добро пожаловать. "),
        QStringLiteral("今晚的新闻在九点钟播出。한국어 문장입니다。ひらがなとカタカナ。"),
        QStringLiteral("e\u0301a\u0300o\u0302u\u0308 n\u0303 "),
        QStringLiteral("مساء الخير وأهلا بكم नमस्ते दुनिया "),
        QStringLiteral("12,345.67 \u2014 (x) [y] {z}; \"quoted\" 'x' \u2026 $ \u20ac % & * + = "),
        QStringLiteral("word\t\tword    word\u00a0word "),
        QStringLiteral("a\u200bb\u200bc\u00ad\u200dd\ufeffe\ue000f"),
        QStringLiteral("x\n"),
        QStringLiteral("\n"),
        QStringLiteral("Good evening, and welcome to the news at nine. ").repeated(6)
            + QStringLiteral("\n\n\n"),
    };
    const QString fonts[] = {QStringLiteral("Arial"), QStringLiteral("DejaVu Serif"),
        QStringLiteral("Liberation Mono"), QStringLiteral("Z003"), QStringLiteral("Nimbus Sans Narrow")};
    for (const QString &piece : texts) {
        const QString text = piece.repeated(std::max<qsizetype>(1, 700 / piece.size()));
        for (const QString &family : fonts) {
            for (const int size : {9, 37, 100}) {
                for (const bool styled : {false, true}) {
                    for (const qreal width : {60.0, 400.0, 1906.0}) {
                        SCOPED_TRACE(QStringLiteral("%1 in %2 %3 at %4%5")
                                         .arg(piece.left(12), family)
                                         .arg(size)
                                         .arg(width)
                                         .arg(styled ? QStringLiteral(", bold with slanted runs") : QString())
                                         .toStdString());
                        QTextDocument document;
                        QFont font(family);
                        font.setPixelSize(size);
                        font.setBold(styled);
                        document.setDefaultFont(font);
                        document.setPlainText(text);
                        if (styled) {
                            // Every other sixth of the text slanted and not bold.
                            QTextCharFormat slanted;
                            slanted.setFontItalic(true);
                            slanted.setFontWeight(QFont::Normal);
                            QTextCursor cursor(&document);
                            for (int start = 0; start < text.size(); start += text.size() / 3) {
                                cursor.setPosition(start);
                                cursor.setPosition(std::min<int>(text.size(), start + text.size() / 6),
                                    QTextCursor::KeepAnchor);
                                cursor.mergeCharFormat(slanted);
                            }
                        }
                        const qreal least = TextLines::leastHeight(document, width);
                        TextLines::setLayoutWidth(document, width);
                        TextLines::ensureLaidOut(document);
                        const qreal laidOut = document.documentLayout()->documentSize().height();
                        EXPECT_LE(least, laidOut);
                    }
                }
            }
        }
    }
}

// Yet for prose it is near enough to turn a text away that stands far too
// tall: more than half the height it lays out to, in one paragraph or many,
// and where empty paragraphs space it out (each is a line) or are all it holds.
TEST(TextLines, LeastHeightOfProseIsMoreThanHalfTheLaidOutHeight)
{
    const QString sentence
        = QStringLiteral("Sentence of a long script that wraps now and then across the width.");
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"one paragraph", QString(sentence + u' ').repeated(300)},
        {"a paragraph each", QString(sentence + u'\n').repeated(300)},
        {"empty paragraphs only", QString(300, u'\n')},
        {"runs of empty paragraphs among long ones",
            QString(QString(sentence + u' ').repeated(3) + QString(10, u'\n')).repeated(30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(100);
        document.setDefaultFont(font);
        document.setPlainText(c.text);
        const qreal least = TextLines::leastHeight(document, 1906);
        TextLines::setLayoutWidth(document, 1906);
        TextLines::ensureLaidOut(document);
        const qreal laidOut = document.documentLayout()->documentSize().height();
        EXPECT_GT(least, laidOut / 2);
        EXPECT_LE(least, laidOut);
    }
}
