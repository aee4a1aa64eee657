// The artwork generator draws the pictures the program carries: run into a
// folder of its own, it writes every picture of resources/ (each size), with
// the same pixels, and nothing else.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList pictures(const QString &folder)
{
    return QDir(folder).entryList({u"*.png"_s}, QDir::Files, QDir::Name);
}

// Where two pictures of one size differ: the count and the first point (x, y).
struct Difference
{
    int pixels = 0;
    QPoint first;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && d.pixels++ == 0)
                d.first = QPoint(x, y);
        }
    }
    return d;
}

TEST(Artwork, GeneratorDrawsEveryPictureOfTheResources)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess generator;
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(QString::fromUtf8(CORVEL_ARTWORK), {out.path()});
    ASSERT_TRUE(generator.waitForFinished(120000)) << "the generator did not finish";
    const QByteArray output = generator.readAll();
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit) << output.constData();
    ASSERT_EQ(generator.exitCode(), 0) << output.constData();

    const QString resources = QString::fromUtf8(CORVEL_RESOURCES);
    const QStringList kept = pictures(resources);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(pictures(out.path()), kept);
    for (const QString &name : kept) {
        SCOPED_TRACE(name.toStdString());
        const QImage expected = QImage(resources + u'/' + name).convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = QImage(out.filePath(name)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        ASSERT_FALSE(drawn.isNull()) << "not written";
        ASSERT_EQ(drawn.size(), expected.size());
        const Difference d = difference(drawn, expected);
        EXPECT_EQ(d.pixels, 0) << "first at " << d.first.x() << "," << d.first.y();
    }
}

} // namespace
