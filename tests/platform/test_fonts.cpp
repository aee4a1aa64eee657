// The list of installed fonts: what the desktop's font database holds, in
// its order, and a font installed while the program runs counted at once.
#include "platform/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList listed()
{
    QStringList names;
    for (int i = 0; i < Fonts::count(); ++i)
        names << Fonts::name(i);
    return names;
}

// Replaces every occurrence of `from` in the font file, in its one-byte
// (Macintosh) and its UTF-16 (Windows) names, by a text of the same length.
QByteArray renamed(QByteArray font, const QString &from, const QString &to)
{
    font.replace(from.toLatin1(), to.toLatin1());
    auto utf16be = [](const QString &text) {
        QByteArray bytes;
        for (const QChar c : text)
            bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return bytes;
    };
    font.replace(utf16be(from), utf16be(to));
    return font;
}

} // namespace

TEST(Fonts, ListsTheInstalledFamiliesInTheDatabasesOrder)
{
    const QStringList names = listed();
    ASSERT_FALSE(names.isEmpty());
    // The faces every test machine installs.
    EXPECT_TRUE(names.contains(u"DejaVu Sans"_s)) << names.join(u", "_s).toStdString();
    EXPECT_TRUE(names.contains(u"Liberation Sans"_s)) << names.join(u", "_s).toStdString();
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_LT(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << "sorted, each name once";
    for (const QString &name : names)
        EXPECT_FALSE(QFontDatabase::isPrivateFamily(name)) << name.toStdString();
    EXPECT_EQ(Fonts::name(-1), QString());
    EXPECT_EQ(Fonts::name(Fonts::count()), QString());
}

TEST(Fonts, AFamilyFromSeveralFoundriesIsListedOnceByItsPlainName)
{
    struct Case
    {
        QStringList database;
        QStringList listed;
    };
    // As Qt names them where ghostscript's fonts are installed beside others of the same family.
    const Case cases[] = {
        {{u"C059 [UKWN]"_s, u"C059 [urw]"_s, u"DejaVu Sans"_s}, {u"C059"_s, u"DejaVu Sans"_s}},
        {{u"D050000L [urw]"_s, u"D050000L [URW ]"_s}, {u"D050000L"_s}},
        {{u"Nimbus Sans [urw]"_s, u"Nimbus Sans [URW ]"_s, u"Nimbus Sans [UKWN]"_s,
             u"Nimbus Sans Narrow [urw]"_s, u"Nimbus Sans Narrow [UKWN]"_s},
            {u"Nimbus Sans"_s, u"Nimbus Sans Narrow"_s}},
        // Brackets that name no foundry stay.
        {{u"[Bracketed]"_s, u"Odd ]"_s}, {u"[Bracketed]"_s, u"Odd ]"_s}},
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Fonts::withoutFoundries(c.database), c.listed) << c.database.join(u", "_s).toStdString();
}

TEST(Fonts, EveryFamilyNamedWithItsFoundryHereIsListedAndResolvesByItsPlainName)
{
    const QStringList names = listed();
    int qualified = 0;
    for (const QString &family : QFontDatabase::families()) {
        const qsizetype open = family.lastIndexOf(u" ["_s);
        if (!family.endsWith(u']') || open <= 0 || QFontDatabase::isPrivateFamily(family))
            continue;
        ++qualified;
        const QString plain = family.left(open);
        EXPECT_TRUE(names.contains(plain)) << family.toStdString();
        // Qt names the face it picks with its foundry too.
        EXPECT_EQ(Fonts::withoutFoundries({QFontInfo(QFont(plain)).family()}), QStringList {plain})
            << family.toStdString();
    }
    if (qualified == 0)
        GTEST_SKIP() << "no family here comes from several foundries";
}

TEST(Fonts, AFontInstalledWhileRunningIsListedAtOnce)
{
    QFile source(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s);
    if (!source.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // A face of a family no machine has: DejaVu Sans renamed.
    const QString family = u"Corvel Test"_s; // as long as "DejaVu Sans"
    const int before = Fonts::count();
    ASSERT_FALSE(listed().contains(family));

    const int id
        = QFontDatabase::addApplicationFontFromData(renamed(source.readAll(), u"DejaVu Sans"_s, family));
    ASSERT_GE(id, 0);
    ASSERT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(family));
    EXPECT_EQ(Fonts::count(), before + 1);
    const QStringList names = listed();
    const qsizetype at = names.indexOf(family);
    ASSERT_GE(at, 0);
    if (at > 0) {
        EXPECT_LT(names[at - 1].compare(family, Qt::CaseInsensitive), 0);
    }
    if (at + 1 < names.size()) {
        EXPECT_GT(names[at + 1].compare(family, Qt::CaseInsensitive), 0);
    }

    QFontDatabase::removeApplicationFont(id);
    EXPECT_EQ(Fonts::count(), before);
}
