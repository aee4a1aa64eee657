#include "core/scriptlistmerge.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace ScriptListMerge {

namespace {

QStringList withoutRepeats(const QStringList &list)
{
    QStringList once;
    QSet<QString> seen;
    for (const QString &path : list) {
        if (!seen.contains(path)) {
            seen.insert(path);
            once << path;
        }
    }
    return once;
}

// The rows of `mine` that were also in `base` and keep their order: the
// longest run of them, in the order of `mine`, that rises in `base` (patience
// sorting, so a list of thousands of rows costs no more than n log n). Rows
// added again are left out: they moved to the end by being added.
QSet<QString> unmoved(const QStringList &base, const QStringList &mine, const QSet<QString> &added)
{
    QHash<QString, qsizetype> where;
    for (qsizetype i = 0; i < base.size(); ++i)
        where.insert(base[i], i);
    std::vector<qsizetype> positions;
    std::vector<QString> rows;
    for (const QString &path : mine) {
        if (const auto found = where.constFind(path); found != where.cend() && !added.contains(path)) {
            positions.push_back(*found);
            rows.push_back(path);
        }
    }
    // tails[k]: the index of the row ending the best run of length k + 1 found so far.
    std::vector<qsizetype> tails;
    std::vector<qsizetype> before(positions.size(), -1);
    for (qsizetype i = 0; i < qsizetype(positions.size()); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), positions[i],
            [&](qsizetype tail, qsizetype position) { return positions[tail] < position; });
        if (at != tails.begin())
            before[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    QSet<QString> kept;
    for (qsizetype i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[i])
        kept.insert(rows[i]);
    return kept;
}

} // namespace

QStringList merged(const QStringList &baseRows, const QStringList &mineRows, const QStringList &fileRows,
    const QSet<QString> &added)
{
    const QStringList base = withoutRepeats(baseRows);
    const QStringList mine = withoutRepeats(mineRows);
    const QStringList file = withoutRepeats(fileRows);
    const QSet<QString> inBase(base.begin(), base.end());
    const QSet<QString> inMine(mine.begin(), mine.end());
    const QSet<QString> inFile(file.begin(), file.end());
    const QSet<QString> stay = unmoved(base, mine, added);

    // Rows of `mine` put at their place here; a row moved here that the file
    // no longer holds stays removed.
    const auto placed = [&](const QString &path) {
        return !inBase.contains(path) || added.contains(path)
            || (!stay.contains(path) && inFile.contains(path));
    };
    // The file's rows that stay where they are: not removed here, not placed anew.
    QStringList standing;
    for (const QString &path : file) {
        const bool removed = inBase.contains(path) && !inMine.contains(path);
        if (!removed && !(inMine.contains(path) && placed(path)))
            standing << path;
    }
    const QSet<QString> inStanding(standing.begin(), standing.end());

    // The placed rows go before the standing row that follows them in `mine`.
    QHash<QString, QStringList> placedBefore;
    QStringList pending;
    for (const QString &path : mine) {
        if (placed(path))
            pending << path;
        else if (inStanding.contains(path))
            placedBefore.insert(path, std::exchange(pending, {}));
    }
    QStringList result;
    result.reserve(standing.size() + mine.size());
    for (const QString &path : standing) {
        result << placedBefore.value(path);
        result << path;
    }
    return result << pending;
}

} // namespace ScriptListMerge
