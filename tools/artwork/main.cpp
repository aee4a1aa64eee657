// corvel-artwork: draws the program's pictures and writes them as
// <number>.png, and each again at twice its size as <number>@2x.png (for
// screens with two device pixels per pixel), into the folder named on the
// command line.
#include "catalogue.h"
#include "paint.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

namespace {

// The smallest lossless form: masks stay grey, pictures of few colours get a
// palette, the rest are plain 24-bit. None carries an alpha channel.
QImage compact(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height() && colours.size() <= 256; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(line[x]);
    }
    if (colours.size() > 256)
        return rgb;
    const QList<QRgb> table(colours.cbegin(), colours.cend());
    return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
}

// Written whole or not at all.
bool writePng(const QImage &image, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "png");
    writer.setQuality(0); // PNG: strongest compression
    if (!writer.write(compact(image))) {
        *error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs headless, with the same fonts wherever it runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype");
    QGuiApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: corvel-artwork <output folder>\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "corvel-artwork: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }

    QHash<int, QSize> sizes;
    int written = 0;
    for (const int scale : {1, 2}) {
        Artwork::setScale(scale);
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        for (const Artwork::CatalogueEntry &entry : Artwork::catalogue()) {
            const QImage image = entry.draw();
            const QString path = folder.filePath(QString::number(entry.number) + suffix);
            QString error;
            // The sharper copy is used only when it has exactly twice the pixels.
            if (scale != 1 && !image.isNull() && image.deviceIndependentSize() != QSizeF(sizes.value(entry.number)))
                error = QStringLiteral("not twice the size of the picture");
            if (image.isNull() || !error.isEmpty() || !writePng(image, path, &error)) {
                std::fprintf(stderr, "corvel-artwork: %s (%d) at scale %d not written: %s\n",
                    qPrintable(entry.name), entry.number, scale, qPrintable(error));
                continue;
            }
            if (scale == 1)
                sizes.insert(entry.number, image.size());
            ++written;
            std::printf("%d\t%-26s %dx%d\n", entry.number, qPrintable(entry.name), image.width(), image.height());
        }
    }

    // All of them, numbered without a gap, or the resources are incomplete.
    const auto &entries = Artwork::catalogue();
    bool numbered = static_cast<int>(entries.size()) == Artwork::PictureCount;
    for (int i = 0; numbered && i < Artwork::PictureCount; ++i)
        numbered = entries[static_cast<size_t>(i)].number == Artwork::FirstNumber + i;
    if (!numbered || written != 2 * Artwork::PictureCount) {
        std::fprintf(stderr, "corvel-artwork: wrote %d of %d pictures\n", written, 2 * Artwork::PictureCount);
        return 1;
    }
    return 0;
}
