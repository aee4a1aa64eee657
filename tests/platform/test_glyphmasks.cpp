// Large type drawn from glyph masks made once: each line is the picture Qt
// draws of it, within a quarter of a device pixel of where each glyph stands,
// at every scale a display gives; lines with what only Qt draws (a highlight,
// an underline, a colour glyph with no outline) are Qt's own. The masks held
// stay within their bound.
#include "platform/blockprinter.h"
#include "platform/devicepixels.h"
#include "platform/glyphmasks.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// What a word of the first line has beside its own colour.
enum class Decoration
{
    None,
    Underline,
    Highlight
};

struct Case
{
    const char *name;
    int pixelSize;
    qreal ratio;
    QRgb text;
    QRgb background;
    Decoration decoration = Decoration::None;
};

std::unique_ptr<QTextDocument> document(int pixelSize, const QString &text)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setPlainText(text);
    return doc;
}

QImage surface(int width, int height, qreal ratio, QRgb background)
{
    QImage image(DevicePixels::span(width, ratio), DevicePixels::span(height, ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    return image;
}

// Qt's own drawing of line `index`, as the printer draws it: its band clipped, its top at 0.
QImage qtLine(const QTextDocument &doc, int width, int height, int index, const Case &c)
{
    QImage image = surface(width, height, c.ratio, c.background);
    QTextBlock block = doc.begin();
    int line = index;
    while (block.isValid() && line >= block.layout()->lineCount()) {
        line -= block.layout()->lineCount();
        block = block.next();
    }
    const QTextLayout *layout = block.layout();
    const QTextLine text = layout->lineAt(line);
    QPainter painter(&image);
    DevicePixels::scalePainter(painter, image);
    painter.setClipRect(QRect(0, 0, width, height));
    painter.translate(0, -(layout->position().y() + text.y()));
    painter.setPen(QColor::fromRgb(c.text));
    text.draw(&painter, layout->position());
    return image;
}

QImage printedLine(const BlockPrinter &printer, int width, int height, int index, const Case &c)
{
    QImage image = surface(width, height, c.ratio, c.background);
    QPainter painter(&image);
    DevicePixels::scalePainter(painter, image);
    printer.drawBlock(painter, index, 0, 0, height);
    return image;
}

// How far two pictures differ: the largest difference of one channel, and the
// ink (summed difference from the background) of each.
struct Difference
{
    int largest = 0;
    double ink1 = 0;
    double ink2 = 0;
    QRect bounds1;
    QRect bounds2;
};

int distance(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

Difference compare(const QImage &a, const QImage &b, QRgb background)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            d.largest = std::max(d.largest, distance(p, q));
            d.ink1 += distance(p, background);
            d.ink2 += distance(q, background);
            if (p != background)
                d.bounds1 |= QRect(x, y, 1, 1);
            if (q != background)
                d.bounds2 |= QRect(x, y, 1, 1);
        }
    }
    return d;
}

} // namespace

// Within a quarter of a device pixel of Qt's own drawing: the same ink, the
// same extent give or take the one pixel an edge moved into, and no pixel
// half the contrast away from Qt's. Type small enough for Qt's cache, and
// lines with what only Qt draws, are Qt's own, pixel for pixel.
TEST(GlyphMasks, LinesAreQtsPictureAtEveryScale)
{
    const Case cases[] = {
        {"default size", 100, 1.0, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {"twice the pixels", 100, 2.0, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {"a portrait talent", 100, 0.5625, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {"two thirds", 100, 2.0 / 3.0, qRgb(250, 220, 40), qRgb(20, 30, 120)},
        {"large type", 180, 1.25, qRgb(200, 0, 0), qRgb(255, 255, 240)},
        {"small type, Qt's cache", 30, 1.5, qRgb(0, 0, 0), qRgb(255, 255, 255)},
        {"underlined", 100, 1.0, qRgb(255, 255, 255), qRgb(0, 0, 0), Decoration::Underline},
        {"highlighted", 100, 1.0, qRgb(255, 255, 255), qRgb(0, 0, 0), Decoration::Highlight},
        {"highlighted, twice the pixels", 120, 2.0, qRgb(0, 0, 0), qRgb(255, 255, 255),
            Decoration::Highlight},
    };
    const QString text = QStringLiteral("Line 17: the quick fox, WAVY ffi\n"
                                        "Jumps; 0123456789 (\"@%&\")");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int width = 3200;
        auto doc = document(c.pixelSize, text);
        // A word in a colour of its own, and where asked underlined or highlighted.
        QTextCursor cursor(doc.get());
        cursor.setPosition(13);
        cursor.setPosition(18, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(QColor(40, 200, 90));
        format.setFontUnderline(c.decoration == Decoration::Underline);
        if (c.decoration == Decoration::Highlight)
            format.setBackground(QColor(230, 60, 200));
        cursor.mergeCharFormat(format);
        BlockPrinter printer(*doc, width, QColor::fromRgb(c.text));
        TextLines::setLayoutWidth(*doc, width);
        TextLines::ensureLaidOut(*doc);
        ASSERT_EQ(printer.blockCount(), 2);
        const bool smallType = c.pixelSize * c.ratio <= GlyphMasks::QtCachedEm;
        for (int index = 0; index < printer.blockCount(); ++index) {
            SCOPED_TRACE(index);
            const int height = printer.blockHeight(index);
            const QImage mine = printedLine(printer, width, height, index, c);
            const QImage qt = qtLine(*doc, width, height, index, c);
            const Difference d = compare(mine, qt, c.background);
            ASSERT_GT(d.ink2, 0);
            // The decoration is on the first line only.
            if (smallType || (c.decoration != Decoration::None && index == 0)) {
                EXPECT_EQ(d.largest, 0);
                continue;
            }
            EXPECT_LT(d.largest, 128);
            EXPECT_NEAR(d.ink1 / d.ink2, 1.0, 0.005);
            EXPECT_NEAR(d.bounds1.left(), d.bounds2.left(), 1);
            EXPECT_NEAR(d.bounds1.top(), d.bounds2.top(), 1);
            EXPECT_NEAR(d.bounds1.right(), d.bounds2.right(), 1);
            EXPECT_NEAR(d.bounds1.bottom(), d.bounds2.bottom(), 1);
        }
        // Large type was drawn from the masks, not by Qt alike.
        EXPECT_EQ(printer.glyphMaskBytes() > 0, !smallType);
    }
}

namespace {

// A pixel of a colour glyph, not of grey text on a grey background.
bool isColoured(QRgb p)
{
    return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 80;
}

int colouredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isColoured(image.pixel(x, y)) ? 1 : 0;
    return count;
}

} // namespace

// A colour emoji's glyph is a picture with no outline to make a mask of: a
// line holding one is Qt's own picture, the emoji drawn in its colours and
// the words after it where Qt puts them, at every size the masks take.
TEST(GlyphMasks, ColourGlyphsAreDrawnAsQtDrawsThem)
{
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
        GTEST_SKIP() << "no colour emoji font (fonts-noto-color-emoji) is installed";
    const Case cases[] = {
        {"default size", 100, 1.0, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {"twice the pixels", 100, 2.0, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {"large type at a fractional scale", 150, 1.6, qRgb(0, 0, 0), qRgb(255, 255, 255)},
    };
    const QString text = QStringLiteral("Hello \U0001F44D world \u2705 ok");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int width = 3200;
        auto doc = document(c.pixelSize, text);
        BlockPrinter printer(*doc, width, QColor::fromRgb(c.text));
        TextLines::setLayoutWidth(*doc, width);
        TextLines::ensureLaidOut(*doc);
        ASSERT_EQ(printer.blockCount(), 1);
        const int height = printer.blockHeight(0);
        // Qt's picture first: the printer's drawing must not change it.
        const QImage qt = qtLine(*doc, width, height, 0, c);
        const QImage mine = printedLine(printer, width, height, 0, c);
        const int colours = colouredPixels(qt);
        ASSERT_GT(colours, c.pixelSize * c.ratio)
            << "Qt draws no colour emoji here, or its copy of the glyph was left blank";
        EXPECT_EQ(colouredPixels(mine), colours);
        EXPECT_EQ(compare(mine, qt, c.background).largest, 0);
    }
}

// Large glyphs at ever more scales, each a mask of its own: the masks held
// come up to their bound and stay within it, the least recently used let go
// as new ones come rather than all of them at once.
TEST(GlyphMasks, MasksHeldStayWithinTheirBound)
{
    const int pixelSize = 300;
    auto doc = document(pixelSize, QStringLiteral("WMQBGHKNRD"));
    const int width = 3200;
    BlockPrinter printer(*doc, width, Qt::white);
    ASSERT_EQ(printer.blockCount(), 1);
    const int height = printer.blockHeight(0);
    const qreal largest = 1.65;
    ASSERT_LE(pixelSize * largest, GlyphMasks::MaxEm);
    QImage image(int(width * largest) + 1, int(height * largest) + 1, QImage::Format_RGB32);
    qsizetype most = 0;
    bool reached = false;
    for (int step = 0; step <= 65; ++step) {
        const qreal scale = 1.0 + step / 100.0;
        SCOPED_TRACE(scale);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.scale(scale, scale);
        printer.drawBlock(painter, 0, 0, 0, height);
        painter.end();
        const qsizetype bytes = printer.glyphMaskBytes();
        ASSERT_GT(bytes, 0);
        ASSERT_LE(bytes, GlyphMasks::MaxBytes);
        most = std::max(most, bytes);
        reached = reached || bytes > GlyphMasks::MaxBytes * 9 / 10;
        if (reached) {
            ASSERT_GT(bytes, GlyphMasks::MaxBytes / 2) << "the masks were let go all at once";
        }
    }
    EXPECT_TRUE(reached) << "the masks never came near their bound: " << most << " bytes";
}
