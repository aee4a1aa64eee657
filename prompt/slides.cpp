#include "prompt/promptfunctions.h"

#include "core/conversions.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "platform/blockprinter.h"
#include "platform/canvas.h"
#include "platform/cooperative.h"
#include "platform/devicepixels.h"
#include "platform/graphics.h"
#include "platform/keystate.h"
#include "platform/progressbar.h"
#include "platform/screens.h"
#include "platform/styledtextfield.h"
#include "prompt/cuelines.h"
#include "prompt/re3_prompt.h"
#include "prompt/slidedrawing.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <immintrin.h>
#endif

using namespace VARS;

namespace {

// The least time between two repaints of the render's progress bars.
constexpr qint64 RepaintEveryMs = 50;

// Height of one line of the prompt font, measured on the prompt window's own
// surface, which the font routine gives the style globals' font.
int promptTextHeight()
{
    return RE3_Prompt::instance().graphics().textHeight();
}

// A slide `height` device rows high: the line picture at its top, background
// below (with a height under the line's, the line's lower part is cut off).
// Built in the line picture's own format and ratio, one pass over the pixels.
PicturePtr makeSlide(const QImage &line, int height, QRgb background)
{
    QImage image(line.width(), std::max(height, 0), line.format());
    if (image.isNull())
        return std::make_shared<Picture>(0, 0);
    image.setDevicePixelRatio(line.devicePixelRatio());
    const int rows = std::min(image.height(), line.height());
    const size_t rowBytes = size_t(line.width()) * 4;
    for (int y = 0; y < rows; ++y)
        std::memcpy(image.scanLine(y), line.constScanLine(y), rowBytes);
    for (int y = rows; y < image.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        std::fill_n(row, image.width(), background);
    }
    return std::make_shared<Picture>(std::move(image));
}

#ifdef __SSE2__
// Swaps the four pixels at `left` with the four at `right`, each block reversed.
inline void swapFourReversed(quint32 *left, quint32 *right)
{
    auto *l = reinterpret_cast<__m128i *>(left);
    auto *r = reinterpret_cast<__m128i *>(right);
    const __m128i leftPixels = _mm_loadu_si128(l);
    const __m128i rightPixels = _mm_loadu_si128(r);
    _mm_storeu_si128(l, _mm_shuffle_epi32(rightPixels, _MM_SHUFFLE(0, 1, 2, 3)));
    _mm_storeu_si128(r, _mm_shuffle_epi32(leftPixels, _MM_SHUFFLE(0, 1, 2, 3)));
}
#endif

#if defined(__SSE2__) && defined(__GNUC__)
// Eight pixels at a time where the processor has AVX2 (chosen at run time).
__attribute__((target("avx2"))) int swapReversedAvx2(quint32 *a, quint32 *b, int n)
{
    const __m256i order = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        auto *left = reinterpret_cast<__m256i *>(a + x);
        auto *right = reinterpret_cast<__m256i *>(b + n - 8 - x);
        const __m256i l = _mm256_loadu_si256(left);
        const __m256i r = _mm256_loadu_si256(right);
        _mm256_storeu_si256(left, _mm256_permutevar8x32_epi32(r, order));
        _mm256_storeu_si256(right, _mm256_permutevar8x32_epi32(l, order));
    }
    return x;
}

bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

// Swaps a[x] with b[n - 1 - x] for every x below n (a and b are different rows).
void swapReversed(quint32 *a, quint32 *b, int n)
{
    int x = 0;
#if defined(__SSE2__) && defined(__GNUC__)
    if (hasAvx2())
        x = swapReversedAvx2(a, b, n);
#endif
#ifdef __SSE2__
    for (; x + 4 <= n; x += 4)
        swapFourReversed(a + x, b + n - 4 - x);
#endif
    for (; x < n; ++x)
        std::swap(a[x], b[n - 1 - x]);
}

// Reverses a row of n pixels in place.
void reverseRow(quint32 *row, int n)
{
    int x = 0;
#ifdef __SSE2__
    // Blocks from both ends while they do not meet.
    for (; x + 4 <= n - 4 - x; x += 4)
        swapFourReversed(row + x, row + n - 4 - x);
#endif
    std::reverse(row + x, row + n - x);
}

void showRenderProgress(RE3_Edit &editor, RE3_Prompt &prompt, bool show)
{
    editor.Edit_Render_Progress()->setVisible(show);
    prompt.Prompt_Render_Progress()->setVisible(show);
}

// The ratio of the screen a window's rectangle lies on: its slides are drawn
// for that screen, also before the window is first shown there.
qreal screenRatioFor(const QWidget &window)
{
    return Screens::ratio(Screens::indexFor(window.geometry()));
}

// The device pixels per pixel of the second list: the talent's display shows
// the prompt window's frame as large as it fits, at its own device pixels, in
// the size the hand-over gives the second window (the prompt window's, or
// the second display's whole when full screen).
qreal talentRatio(const RE3_Prompt &prompt)
{
    const QSize frame(CV_PrompterWidth, CV_PrompterHeight);
    const QSize window = CV_FullScreen ? Screens::bounds(CV_Screen2).size() : prompt.size();
    return DevicePixels::fit(frame, window, Screens::ratio(CV_Screen2)).ratio;
}

// How many pictures a list keeps: a screenful of the prompt canvas and the
// few drawn ahead of it. Either display shows the canvas's frame, the
// talent's scaled to fit, however tall it is; a frame that shows more asks
// for more.
qsizetype slideCapacity(int pitch)
{
    const qsizetype screenful = CV_PrompterHeight / std::max(pitch, 1) + 2;
    return std::clamp<qsizetype>(screenful + SlideStore::Ahead, 8, 4096);
}

// The slides of one render, drawn when a list asks for them: each wrapped
// line is drawn into the line picture of its screen's ratio and copied into a
// slide, mirrored where its list wants. The text, its layout and every
// setting are those of the render. At equal ratios the second list's slide
// comes from the same drawn line, and is the same picture when neither list
// mirrors it.
class ScriptSlides : public SlideSource
{
public:
    ScriptSlides(const StyledTextField &field, int width, int lineHeight, int slideHeight, QRgb background,
        qreal ratio1, std::optional<qreal> ratio2, bool mirrorH, bool mirrorV)
        : m_printer(field, width)
        , m_width(width)
        , m_lineHeight(lineHeight)
        , m_slideHeight(slideHeight)
        , m_background(background)
        , m_ratio1(ratio1)
        , m_first(m_printer, width, lineHeight, slideHeight, background, ratio1)
        , m_dual(ratio2.has_value())
        , m_mirrorH(mirrorH)
        , m_mirrorV(mirrorV)
    {
        if (ratio2)
            setSecondRatio(*ratio2);
    }

    int blockCount() const { return m_printer.blockCount(); }
    int slideHeight() const { return m_slideHeight; }
    bool isDual() const { return m_dual; }

    // The ratio the second list is drawn at, and a new one for the slides it
    // draws from now on.
    qreal secondRatio() const { return m_second ? m_second->ratio() : m_ratio1; }
    void setSecondRatio(qreal ratio)
    {
        m_second.reset();
        m_shared.clear();
        if (ratio != m_ratio1)
            m_second.emplace(m_printer, m_width, m_lineHeight, m_slideHeight, m_background, ratio);
        else if (m_dual && !m_mirrorH && !m_mirrorV)
            m_shared.resize(size_t(m_printer.blockCount()));
    }
    // The lines a cue-point jump can land on.
    std::vector<qint32> cueLines() const { return m_printer.blocksHolding(u'*'); }

    PicturePtr draw(int list, qsizetype index) override
    {
        // Both lists show the same pixels (one ratio, nothing mirrored): one
        // picture serves both as long as either holds it.
        std::weak_ptr<Picture> *shared
            = index < qsizetype(m_shared.size()) ? &m_shared[size_t(index)] : nullptr;
        if (shared) {
            if (PicturePtr picture = shared->lock())
                return picture;
        }
        PicturePtr slide;
        if (list == 1 && m_second) {
            slide = m_second->drawSlide(int(index));
        } else if (!m_dual || m_second) {
            // No other list copies this line: drawn straight into its slide.
            slide = m_first.drawSlide(int(index));
        } else {
            if (m_firstLine != index) {
                m_first.drawLine(int(index));
                m_firstLine = index;
            }
            slide = m_first.slide();
        }
        if (!m_dual || list == 1)
            FUNCTIONS::MirrorPic(slide, m_mirrorH, m_mirrorV);
        if (shared)
            *shared = slide;
        return slide;
    }

private:
    BlockPrinter m_printer;
    int m_width;
    int m_lineHeight;
    int m_slideHeight;
    QRgb m_background;
    qreal m_ratio1;
    SlideDrawing m_first;
    std::optional<SlideDrawing> m_second;
    bool m_dual;
    bool m_mirrorH;
    bool m_mirrorV;
    qsizetype m_firstLine = -1;
    // By slide, while both lists share their pictures; empty otherwise.
    std::vector<std::weak_ptr<Picture>> m_shared;
};

// The slides of the last render, while its lists draw from them.
std::weak_ptr<ScriptSlides> s_rendered;

} // namespace

SlideDrawing::SlideDrawing(
    BlockPrinter &printer, int width, int lineHeight, int slideHeight, QRgb background, qreal ratio)
    : m_printer(printer)
    , m_width(width)
    , m_lineHeight(lineHeight)
    , m_slideHeight(slideHeight)
    , m_background(background)
    , m_ratio(ratio)
{ }

SlideDrawing::~SlideDrawing()
{
    if (m_painter.isActive())
        m_painter.end();
}

void SlideDrawing::drawLine(int block)
{
    if (!m_line) {
        m_line.emplace(m_width, m_lineHeight, 16, m_ratio);
        QImage &line = m_line->image();
        // A zero-sized line picture cannot be painted on; its slides stay empty.
        if (!line.isNull()) {
            m_painter.begin(&line);
            DevicePixels::scalePainter(m_painter, line);
        }
    }
    if (!m_painter.isActive())
        return;
    // One pixel more each way: at a fractional ratio the last device row and
    // column are only partly inside the logical size, and are filled too.
    m_painter.fillRect(0, 0, m_width + (m_ratio == 1.0 ? 0 : 1), m_lineHeight + (m_ratio == 1.0 ? 0 : 1),
        QColor::fromRgb(m_background));
    m_printer.drawBlock(m_painter, block, 0, 0, m_lineHeight);
}

PicturePtr SlideDrawing::slide() const
{
    if (!m_line)
        return std::make_shared<Picture>(0, 0);
    return makeSlide(m_line->image(), DevicePixels::span(m_slideHeight, m_ratio), m_background);
}

PicturePtr SlideDrawing::drawSlide(int block) const
{
    QImage image(DevicePixels::span(m_width, m_ratio), std::max(DevicePixels::span(m_slideHeight, m_ratio), 0),
        QImage::Format_RGB32);
    if (image.isNull())
        return std::make_shared<Picture>(0, 0);
    image.setDevicePixelRatio(m_ratio);
    // One pass over the pixels for the background; the text is clipped to the line.
    image.fill(m_background);
    QPainter painter(&image);
    DevicePixels::scalePainter(painter, image);
    m_printer.drawBlock(painter, block, 0, 0, m_lineHeight);
    painter.end();
    return std::make_shared<Picture>(std::move(image));
}

namespace FUNCTIONS {

bool RenderSlides()
{
    CV_NumSlides = 0;
    CV_NumSlides2 = 0;

    RE3_Edit &editor = RE3_Edit::instance();
    RE3_Prompt &prompt = RE3_Prompt::instance();
    StyledTextField *field = editor.Prompt_Edit();
    ProgressBar *editProgress = editor.Edit_Render_Progress();
    ProgressBar *promptProgress = prompt.Prompt_Render_Progress();

    editor.Edit_Control_Panel()->setEnabled(false);
    showRenderProgress(editor, prompt, true);

    CorrectTextFormatting();
    if (editor.isVisible())
        editor.activateWindow();
    GotoStart(true);

    const int textHeight = promptTextHeight();

    const int lastLine = field->lineOfPosition(field->textLength());

    CV_SlideWidth = field->width() - 14;
    CV_SlideHeight = textHeight + integer(std::ceil(CV_FontSize / 30.0) + 1.0) + CV_Leading;
    CV_ActualSlideHeight = integer(CV_SlideHeight * CV_Spacing);

    const QRgb background = 0xFF000000u | CV_BGColor.value;
    const bool dualScreen = CV_DualScreen;
    const int slideHeight = integer(CV_SlideHeight * CV_Spacing);
    // Each list is drawn for the screen that shows it: list 1 for the prompt
    // window's, list 2 for the second display's at the scale it shows the frame.
    const qreal ratio1 = screenRatioFor(prompt);
    const std::optional<qreal> ratio2 = dualScreen ? std::optional<qreal>(talentRatio(prompt)) : std::nullopt;
    // The text is laid out here, whole; the slides' pixels are drawn only
    // when a frame is about to show them, so the walk below (and its
    // progress) is over the laid-out lines.
    auto slides = std::make_shared<ScriptSlides>(*field, CV_SlideWidth, CV_SlideHeight, slideHeight,
        background, ratio1, ratio2, CV_MirrorH, CV_MirrorV);
    const int blocks = slides->blockCount();
    int shownProgress = -1;
    QElapsedTimer sinceRepaint;
    // On X11 asking for a key is a round trip to the X server, which costs more
    // than laying out a line (a 100,000-line script rendered ten times slower):
    // ask at the first line and after each pass of the event loop, a few ms
    // apart, where the keys the program has seen change.
    bool askForEscape = true;

    for (int block = 0; block < blocks; ++block) {
        if (askForEscape && Keyboard::isKeyDown(MacKey::Escape)) {
            showRenderProgress(editor, prompt, false);
            editor.Edit_Control_Panel()->setEnabled(true);
            if (editor.isVisible())
                field->setFocus();
            else
                ShowEdit();
            return false;
        }

        // Only a changed value is worth a repaint, and no more often than the
        // eye follows (the last line's excepted): a repaint of both bars costs
        // more than many lines.
        const int progress = integer(double(block) / lastLine * 100.0);
        const bool due
            = block == blocks - 1 || !sinceRepaint.isValid() || sinceRepaint.elapsed() >= RepaintEveryMs;
        if (progress != shownProgress && due) {
            shownProgress = progress;
            sinceRepaint.start();
            for (ProgressBar *bar : {editProgress, promptProgress}) {
                bar->setValue(progress);
                bar->repaint();
            }
        }
        askForEscape = yieldToOthers();
    }

    // The old lists go as the new ones come: they never both hold their pictures.
    const qsizetype capacity = slideCapacity(CV_ActualSlideHeight);
    s_rendered = slides;
    CV_Prompt_Slides = SlideStore(slides, 0, blocks, slideHeight, capacity);
    if (dualScreen)
        CV_Prompt_Slides2 = SlideStore(slides, 1, blocks, slideHeight, capacity);
    CueLines::set(slides->cueLines());
    const qint32 count = qint32(CV_Prompt_Slides.size());
    CV_NumSlides = count;
    CV_NumSlides2 = count;

    CV_CurrSlide = count > 0 ? 0 : -1;
    const int firstVisible = field->firstVisibleLine();
    if (firstVisible > 0) {
        CV_CurrSlide = firstVisible;
        CV_CurrY = 0.0;
        if (count - 1 < CV_CurrSlide)
            CV_CurrSlide = count - 1;
    }

    editor.Edit_Control_Panel()->setEnabled(true);
    showRenderProgress(editor, prompt, false);
    CV_TimerStart = -1;
    CV_FormerJumpY = -1;
    return true;
}

void FitSecondSlides(qreal ratio)
{
    const std::shared_ptr<ScriptSlides> slides = s_rendered.lock();
    if (!slides || !slides->isDual() || slides->secondRatio() == ratio)
        return;
    slides->setSecondRatio(ratio);
    // Pictures drawn at the old ratio go with the old list.
    CV_Prompt_Slides2 = SlideStore(slides, 1, slides->blockCount(), slides->slideHeight(),
        slideCapacity(CV_ActualSlideHeight));
}

void ClearSlides()
{
    CV_NumSlides = 0;
    CV_NumSlides2 = 0;
    CV_Prompt_Slides.clear();
    CV_Prompt_Slides2.clear();
    CueLines::set({});
}

void MirrorPic(const PicturePtr &pic, bool horizontal, bool vertical)
{
    if (!pic || (!horizontal && !vertical))
        return;
    // Whole device rows and columns: the picture's sharper copy turns with it.
    MirrorPic(pic->sharper(), horizontal, vertical);
    QImage &image = pic->image();
    // Pictures hold 32-bit pixels; anything else is left as it is.
    if (image.isNull() || image.depth() != 32)
        return;
    const int width = image.width();
    const int height = image.height();
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto row = [&](int y) {
        return reinterpret_cast<quint32 *>(bits + y * stride);
    };

    if (horizontal && !vertical) {
        for (int y = 0; y < height; ++y) {
            reverseRow(row(y), width);
            yieldToOthers();
        }
        return;
    }
    // Rows swap pairwise from the outside in; with both flags each pair also
    // swaps end for end, which turns the picture by 180 degrees in one pass.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        quint32 *upper = row(top);
        quint32 *lower = row(bottom);
        if (horizontal) {
            swapReversed(upper, lower, width);
        } else {
            std::swap_ranges(upper, upper + width, lower);
        }
        yieldToOthers();
    }
    if (horizontal && height % 2 == 1)
        reverseRow(row(height / 2), width);
}

} // namespace FUNCTIONS
