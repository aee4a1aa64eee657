#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The script list of the settings file when several instances of the program
// share it: each save puts this instance's own additions, removals and moves
// over the list the file holds then, and keeps what the other instances did to
// rows this one never touched.
namespace ScriptListMerge {

// This instance's list now (`mine`) is compared with its list at its last
// save or read (`base`), and those changes are made to the file's list now:
// - a row of `base` that `mine` lacks is removed from the file's list;
// - a row new to `mine`, a row named in `added` (added again since, which puts
//   it back though the file no longer holds it) and a row moved in `mine` that
//   the file still holds goes right before the row that follows it in `mine`
//   and is in the result, or at the end when none follows; rows so placed keep
//   their order in `mine`;
// - any other row of both stays where the file has it, and stays removed when
//   the file no longer holds it;
// - the file's rows that `mine` never held stay where they are.
// The moved rows are the fewest whose moving turns `base` into `mine`. Each
// path is one row: a list given with a path twice counts its first only.
QStringList merged(
    const QStringList &base, const QStringList &mine, const QStringList &file, const QSet<QString> &added);

} // namespace ScriptListMerge
