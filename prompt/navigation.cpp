// Line steps, the line at the reading line, jumps to a line and to cue points.
#include "prompt/promptfunctions.h"

#include "core/conversions.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "platform/cooperative.h"
#include "platform/styledtextfield.h"
#include "prompt/cuelines.h"

#include <QPointer>
#include <QTextDocument>

#include <algorithm>
#include <utility>

using namespace VARS;

namespace {

// One script line's height on the prompt, unrounded.
double linePitch()
{
    return CV_SlideHeight * CV_Spacing;
}

// Scans the script text from the current line's first character, one
// character per turn in the direction step (+1 forward, -1 backward), for the
// nearest "*" on a line beyond the current one. The current line is asked
// again at every "*", as a running scroll moves on while the scan yields.
// Returns that line, or -1.
qint32 findCueLine(int step)
{
    const QPointer<StyledTextField> field = RE3_Edit::instance().Prompt_Edit();
    qint32 p = field->lineStart(FUNCTIONS::CurrLine());
    qint32 found = -1;
    while (field && found == -1 && (step > 0 ? p < field->textLength() : p >= 0)) {
        if (p >= 0 && p < field->textLength() && field->document()->characterAt(p) == u'*') {
            found = field->lineOfPosition(p);
            const qint32 current = FUNCTIONS::CurrLine();
            if (step > 0 ? found <= current : current <= found)
                found = -1;
        }
        p += step;
        yieldToOthers();
    }
    return found;
}

std::vector<qint32> &cueLines()
{
    static std::vector<qint32> lines;
    return lines;
}

} // namespace

namespace CueLines {

void set(std::vector<qint32> lines)
{
    cueLines() = std::move(lines);
}

qint32 after(qint32 line)
{
    const std::vector<qint32> &lines = cueLines();
    const auto next = std::upper_bound(lines.begin(), lines.end(), line);
    return next == lines.end() ? -1 : *next;
}

qint32 before(qint32 line)
{
    const std::vector<qint32> &lines = cueLines();
    const auto next = std::lower_bound(lines.begin(), lines.end(), line);
    return next == lines.begin() ? -1 : *(next - 1);
}

} // namespace CueLines

namespace FUNCTIONS {

void NextLine()
{
    ScrollBy(-linePitch());
    UpdatePromptScreen();
}

void PrevLine()
{
    ScrollBy(linePitch());
    UpdatePromptScreen();
}

qint32 CurrLine()
{
    const qint32 a = integer(double(CV_PromptPoint) - CV_CurrY);
    const qint32 b = integer(linePitch());
    // Before the first render there is no line pitch, and no line but the first.
    if (b == 0)
        return 0;
    return qint32(qint64(a) / b + CV_CurrSlide);
}

void JumpToLineNum(qint32 n)
{
    // The start position, set directly: the speed and a running scroll carry on.
    CV_CurrY = CV_PromptPoint;
    CV_CurrSlide = CV_NumSlides > 0 ? 0 : -1;
    ScrollBy(-double(n) * linePitch());
    UpdatePromptScreen();
}

void NextCuePoint()
{
    const qint32 found = findCueLine(+1);
    if (found >= 0)
        JumpToLineNum(found);
}

void PrevCuePoint()
{
    const qint32 found = findCueLine(-1);
    if (found >= 0)
        JumpToLineNum(found);
}

} // namespace FUNCTIONS
