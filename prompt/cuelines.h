#pragma once

#include <QtGlobal>

#include <vector>

// The lines of the prompted script that hold a cue mark ("*"), in order, as
// the last render laid them out: where the cue-point jumps land, so that
// frames keep those screenfuls drawn before the operator asks for them.
namespace CueLines {

void set(std::vector<qint32> lines);
// The first cue line after `line`, and the last one before it; -1 where there is none.
qint32 after(qint32 line);
qint32 before(qint32 line);

} // namespace CueLines
