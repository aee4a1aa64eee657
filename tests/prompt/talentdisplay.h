#pragma once
// What the talent reads, as the X server shows it: the talent's display holds
// the operator's whole prompt frame, scaled uniformly as large as it allows
// and centred, the background colour around it; the line on the reading line
// stands where the operator's does, at the scale, whole (mirrored left to
// right when the settings say so).
#include "../support/xserver.h"
#include "core/vars.h"
#include "platform/canvas.h"
#include "prompt/re3_prompt.h"
#include "prompt/re3_prompt2.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace TalentDisplay {

// The columns holding anything but the background in rows [top, top + height) of the image.
inline QRect inkColumns(const QImage &image, int top, int height, QRgb background)
{
    QRect ink;
    for (int y = std::max(top, 0); y < std::min(top + height, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != (background & 0xFFFFFFu))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// What a prompt window shows: as the X server shows it; under a Wayland
// compositor, whose X server holds no picture of the screen, as its canvas
// was drawn (at one device pixel a pixel there).
inline QImage shown(QWidget &window, Canvas &canvas, const QRect &area)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return XvfbSupport::rootImage(area);
    return canvas.surface().convertToFormat(QImage::Format_RGB32).copy(QRect(QPoint(), window.size()));
}

// Empty when the displays show the frame as they should; otherwise what is wrong.
inline std::string frameFault()
{
    using namespace VARS;
    RE3_Prompt &prompt = RE3_Prompt::instance();
    RE3_Prompt2 &prompt2 = RE3_Prompt2::instance();
    const QRect operatorArea = XvfbSupport::rootGeometry(prompt.winId());
    const QRect talentArea = XvfbSupport::rootGeometry(prompt2.winId());
    if (operatorArea.isEmpty() || talentArea.isEmpty() || operatorArea.size() != prompt.size()
        || talentArea.size() != prompt2.size())
        return "a prompt window is not on screen at its size";
    std::ostringstream fault;
    const double scale = std::min(double(talentArea.width()) / operatorArea.width(),
        double(talentArea.height()) / operatorArea.height());
    const QSize frameSize(int(std::ceil(operatorArea.width() * scale - 1e-9)),
        int(std::ceil(operatorArea.height() * scale - 1e-9)));
    const QRect frame(QPoint((talentArea.width() - frameSize.width()) / 2,
                          (talentArea.height() - frameSize.height()) / 2),
        frameSize);
    const QImage operatorShows = shown(prompt, *prompt.CV_Canvas(), operatorArea);
    const QImage talentShows = shown(prompt2, *prompt2.CV_Canvas2(), talentArea);
    if (operatorShows.isNull() || talentShows.isNull())
        return "the displays could not be read";
    const QRgb background = CV_BGColor.value;

    // Nothing but the background around the frame.
    const QRect all = inkColumns(talentShows, 0, talentShows.height(), background);
    if (!frame.contains(all))
        fault << "ink at " << all.x() << "," << all.y() << " " << all.width() << "x" << all.height()
              << " outside the frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
              << frame.height() << "; ";

    // The line on the reading line, whole and at the scale.
    const int band = CV_PromptPoint + 2;
    const int bandHeight = std::max(CV_SlideHeight - 4, 1);
    const QRect seen = inkColumns(operatorShows, band, bandHeight, background);
    const QRect read = inkColumns(talentShows, frame.y() + int(band * scale), int(bandHeight * scale), background);
    if (seen.isEmpty() || read.isEmpty()) {
        fault << "no text on the reading line (operator " << seen.width() << " wide, talent " << read.width()
              << " wide); ";
        return fault.str();
    }
    const double expectedLeft = frame.x()
        + (CV_MirrorH ? operatorArea.width() - (seen.x() + seen.width()) : seen.x()) * scale;
    const double expectedWidth = seen.width() * scale;
    const double slack = 3 + expectedWidth * 0.02;
    if (std::abs(read.x() - expectedLeft) > slack || std::abs(read.width() - expectedWidth) > slack)
        fault << "the reading line's text stands at " << read.x() << ", " << read.width()
              << " wide, on the talent's display, not at " << expectedLeft << ", " << expectedWidth
              << " wide (the operator's " << seen.x() << ", " << seen.width() << " wide, at " << scale
              << " times)";
    return fault.str();
}

// Waits for the frames to reach both displays, then expects the talent's to
// show the operator's frame as it should.
inline void expectTalentReadsTheFrame(const char *when)
{
    std::string fault;
    EXPECT_TRUE(XvfbSupport::waitFor([&] {
        fault = frameFault();
        return fault.empty();
    }, 10000)) << when << ": " << fault;
}

} // namespace TalentDisplay
