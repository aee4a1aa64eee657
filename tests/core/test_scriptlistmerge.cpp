// The script list of two instances on one settings file: this instance's
// additions, removals and moves since its last save, made to the list the file
// holds at the save, where the other instance changed it meanwhile.
#include "core/scriptlistmerge.h"

#include "../support/qstringprinter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "a b c": the rows /a, /b and /c.
QStringList rows(const char *names)
{
    QStringList paths;
    for (const QString &name : QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts))
        paths << u'/' + name;
    return paths;
}

struct Case
{
    const char *what;
    const char *base; // this instance's list at its last save
    const char *mine; // its list now
    const char *file; // the file's list now, as the other instance left it
    const char *added; // the scripts added here since the save
    const char *expected;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.what;
}

class ScriptListMergeTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(ScriptListMergeTest, MakesThisInstancesChangesToTheFilesList)
{
    const Case &c = GetParam();
    const QStringList added = rows(c.added);
    EXPECT_EQ(ScriptListMerge::merged(rows(c.base), rows(c.mine), rows(c.file), {added.begin(), added.end()}),
        rows(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptListMergeTest,
    ::testing::Values(
        // Nothing changed here: the file's list, whatever the other did to it.
        Case {"untouched here, the file's list stays", "a b", "a b", "b a c", "", "b a c"},
        Case {"untouched here, the other removed a row", "a b c", "a b c", "a c", "", "a c"},
        Case {"untouched here, the other cleared the list", "a b", "a b", "", "", ""},
        // Additions.
        Case {"both added: mine after the other's", "a", "a c", "a d", "c", "a d c"},
        Case {"both added several", "a", "a c e", "a d f", "c e", "a d f c e"},
        Case {"the same script added by both: once, at the end", "a", "a c", "a c d", "c", "a d c"},
        Case {"added here and dragged to the top", "a b", "c a b", "a b d", "c", "c a b d"},
        Case {"added here, the other removed the row before it", "a b", "a b c", "a", "c", "a c"},
        Case {"added here to a list the other cleared", "a b", "a b c", "", "c", "c"},
        Case {"added on the first run, to no list", "", "a b", "", "a b", "a b"},
        Case {"added here, not noted as added", "a", "a c", "a d", "", "a d c"},
        // Removals.
        Case {"removed here, the other added", "a b c", "a c", "a b c d", "", "a c d"},
        Case {"both removed the same row", "a b", "a", "a", "", "a"},
        Case {"both removed, different rows", "a b c", "a c", "a b", "", "a"},
        Case {"cleared here: the other's additions stay", "a b", "", "a b d", "", "d"},
        Case {"removed here what the other moved", "a b c", "a c", "c a b", "", "c a"},
        Case {"removed here what the other added again", "a b c", "b c", "b c a", "", "b c"},
        // Moves.
        Case {"moved here to the top, the other added", "a b c", "c a b", "a b c d", "", "c a b d"},
        Case {"moved here to the bottom, the other added", "a b c", "b c a", "a b c d", "", "b c d a"},
        Case {"moved here into the middle", "a b c d", "a d b c", "a b c d e", "", "a d b c e"},
        Case {"moved here, the other removed the row it now stands before", "a b c d", "d a b c", "b c d", "",
            "d b c"},
        Case {"moved here what the other removed: it stays removed", "a b c", "c a b", "a b", "", "a b"},
        Case {"both moved the same row: here it goes where this instance put it", "a b c", "c a b", "a c b",
            "", "c a b"},
        Case {"each moved another row: both moves stay", "a b c d", "b a c d", "d a b c", "", "d b a c"},
        Case {"several moved here keep their order", "a b c d e", "e d a b c", "a b c d e f", "",
            "e d a b c f"},
        // Added again here (the row moves to the end).
        Case {"added again here what the other removed: it is back", "a b c", "b c a", "b c", "a", "b c a"},
        Case {"added again here, last already, where the other moved it up", "a b", "a b", "b a", "b", "a b"},
        Case {"added again here what the other added again too", "a b c", "b c a", "b c a d", "a", "b c d a"},
        Case {"added again here, the rows it passed not moved", "a c", "c a", "c d", "a", "c d a"},
        // Damaged lists: a path counts once, at its first row.
        Case {"a path twice in a list counts once", "a", "a c c", "a a d", "c", "a d c"}));

// A long list turned upside down here: every row but one moved, the other's
// addition where the file has it.
TEST(ScriptListMerge, ALongListTurnedUpsideDown)
{
    QStringList base;
    for (int i = 0; i < 20'000; ++i)
        base << u"/scripts/%1.rtf"_s.arg(i);
    QStringList mine = base;
    std::reverse(mine.begin(), mine.end());
    const QString other = u"/scripts/other.rtf"_s;
    EXPECT_EQ(
        ScriptListMerge::merged(base, mine, base + QStringList {other}, {}), mine + QStringList {other});
}

} // namespace
