// Prompting a script with the default style, full screen, on one or two
// displays 1920 or 3840 wide (bench_prompting.screens.json):
// - Prompt to the first frame on screen, repeated (median, fastest, slowest
//   and the first, a session's first prompt), beside two yardsticks timed in
//   the same iterations: Qt laying the whole text out at the slide width and
//   drawing the first screenful of it (the same work), and Qt drawing only
//   that screenful. The memory prompting takes (its peak, from Prompt until
//   the slides drawn while idle are all there, and what is resident then) is
//   reported only by a case that prompts first in its process: later ones
//   find the memory earlier ones freed; and the pages the kernel mapped for
//   it (fresh memory touched for the first time), on average and the first;
// - scrolling at speeds 1, 5 and 20 at the default step delay (at 20 also on
//   two displays, of equal sizes and the talent's twice as large, with the
//   processor time per step), and after the
//   jumps to the end, the next cue point and the start: the worst interval
//   between presented frames, how many frames found a visible slide not yet
//   drawn and how many slides frames had to draw themselves, the frames
//   presented per second and the processor time per
//   second of wall time (on an X server, QT_QPA_PLATFORM=xcb, the server's
//   too), each beside a bare loop that presents the same canvas at the same
//   delay without composing anything (interleaved); a jump also reports the
//   pages mapped on its way to its frame.
#include "benchsupport.h"
#include "core/vars.h"
#include "panel/panelfunctions.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"
#include "prompt/re3_prompt2.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// A cue point ("*") opens every this many lines.
constexpr int CueEvery = 50;
// The script the scrolling cases prompt.
constexpr int ScrollLines = 2000;
constexpr double RefreshHz = 60.0;
// The speed of the scroll that follows a jump.
constexpr double JumpScrollSpeed = 5;

// Screens 0 and 1 are 1920 x 1080, screens 2 and 3 are 3840 x 2160.
qint32 operatorScreen(int width)
{
    return width >= 3840 ? 2 : 0;
}

QFont promptFont()
{
    QFont font(CV_FontName.isEmpty() ? u"Arial"_s : CV_FontName);
    font.setPixelSize(CV_FontSize > 0 ? CV_FontSize : 100);
    return font;
}

// Short lines, each one wrapped line at the default size on either width, so
// the script's lines are its slides.
QStringList scriptLines(int lines)
{
    QStringList list;
    for (int i = 1; i <= lines; ++i)
        list << (i % CueEvery == 0 ? u"* Line %1: the quick brown fox"_s : u"Line %1: the quick brown fox"_s)
                    .arg(i);
    return list;
}

// The bytes a slide set drawn whole would take: one picture per line and
// screen (what the lists keep is a few screenfuls of it).
double slideSetBytes(int lines, int width, bool dual)
{
    const int textHeight = QFontMetrics(promptFont()).height();
    const int slideHeight = textHeight + int(std::ceil(CV_FontSize / 30.0) + 1.0) + CV_Leading;
    return double(lines) * (width - 14) * slideHeight * 4.0 * (dual ? 2 : 1);
}

// Visible slides whose picture is not drawn at this moment, so that a frame
// would have to draw it first.
int missingVisibleSlides()
{
    if (CV_CurrSlide < 0 || CV_ActualSlideHeight <= 0)
        return 0;
    const double pitch = CV_ActualSlideHeight;
    // A jump leaves the position far above the window: start at the first slide that reaches into it.
    const qint64 skipped = CV_CurrY < 0 ? qint64(std::floor(-CV_CurrY / pitch)) : 0;
    double y = CV_CurrY + double(skipped) * pitch;
    int missing = 0;
    for (qint64 i = CV_CurrSlide + skipped; y < CV_PrompterHeight && i < CV_NumSlides; ++i, y += pitch) {
        const auto index = size_t(i);
        const bool first = CV_Prompt_Slides.isReady(index);
        const bool second = !CV_DualScreen || CV_Prompt_Slides2.isReady(index);
        missing += first && second ? 0 : 1;
    }
    return missing;
}

// The paints of one canvas, as they reach it: each is a frame presented.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *canvas)
        : m_canvas(canvas)
    {
        canvas->installEventFilter(this);
    }
    ~PaintLog() override
    {
        if (m_canvas)
            m_canvas->removeEventFilter(this);
    }

    void clear()
    {
        times.clear();
        framesMissingSlides = 0;
    }
    // The longest time between two presented frames, in seconds.
    double worstInterval() const
    {
        double worst = 0;
        for (size_t k = 1; k < times.size(); ++k)
            worst = std::max(worst, Seconds(times[k] - times[k - 1]).count());
        return worst;
    }

    std::vector<Clock::time_point> times;
    int framesMissingSlides = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_canvas && event->type() == QEvent::Paint) {
            times.push_back(Clock::now());
            if (missingVisibleSlides() > 0)
                ++framesMissingSlides;
        }
        return false;
    }

private:
    QPointer<QWidget> m_canvas;
};

double processorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Pages the kernel has mapped for the process so far (minor faults): each
// is fresh memory touched for the first time.
double pagesMapped()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

// On an X server (the xcb platform), the server's process: the peer of a
// connection to its socket; 0 elsewhere or when it cannot be found.
pid_t xServerProcess()
{
    static const pid_t server = [] {
        if (QGuiApplication::platformName() != u"xcb")
            return pid_t(0);
        const QString display = qEnvironmentVariable("DISPLAY");
        const qsizetype colon = display.lastIndexOf(u':');
        if (colon < 0)
            return pid_t(0);
        const QString number = display.mid(colon + 1).section(u'.', 0, 0);
        const QByteArray path = QByteArrayLiteral("/tmp/.X11-unix/X") + number.toLatin1();
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof address.sun_path)
            return pid_t(0);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return pid_t(0);
        pid_t pid = 0;
        ucred credentials {};
        socklen_t length = sizeof credentials;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
            && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0)
            pid = credentials.pid;
        close(fd);
        return pid;
    }();
    return server;
}

// The processor seconds the X server has used so far; 0 without one.
double xServerSeconds()
{
    const pid_t server = xServerProcess();
    if (server <= 0)
        return 0;
    QFile stat(u"/proc/%1/stat"_s.arg(server));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th of them.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Runs the event loop until `done` holds or the time is up; false when it is up.
template<class Done> bool runEventsUntil(Done done, double seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Runs the event loop for a while, as the program does while it prompts.
void runEventsFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// The yardstick of the first frame: Qt draws the lines that fill the first
// screen once, in the prompt font, into a picture of the screen's size.
void drawFirstScreenful(const QStringList &lines, int width, int height)
{
    QImage screen(width, height, QImage::Format_ARGB32_Premultiplied);
    screen.fill(QColor::fromRgb(CV_BGColor.value));
    QPainter painter(&screen);
    const QFont font = promptFont();
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(CV_FontColor.value));
    const QFontMetrics metrics(font);
    int baseline = metrics.ascent();
    for (const QString &line : lines) {
        if (baseline - metrics.ascent() >= height)
            break;
        painter.drawText(0, baseline, line);
        baseline += metrics.lineSpacing();
    }
    painter.end();
    benchmark::DoNotOptimize(screen.constBits());
}

// The yardstick of the same work as Prompt: Qt lays the whole text out at the
// slide width in the prompt font, then draws the first screenful of it into a
// picture of the screen's size.
void layOutAndDrawFirstScreenful(const QStringList &lines, int slideWidth, int width, int height)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(promptFont());
    document.setPlainText(lines.join(u'\n'));
    document.setTextWidth(slideWidth);
    // The whole layout, not only what is drawn.
    benchmark::DoNotOptimize(document.size());
    QImage screen(width, height, QImage::Format_ARGB32_Premultiplied);
    screen.fill(QColor::fromRgb(CV_BGColor.value));
    QPainter painter(&screen);
    document.drawContents(&painter, QRectF(0, 0, slideWidth, height));
    painter.end();
    benchmark::DoNotOptimize(screen.constBits());
}

// Whether a case has prompted in this process yet: memory is measured only by
// the first, as a session's first prompt.
bool s_prompted = false;

// A pixel of the font's colour on the canvas (in device rows first..last-1):
// the frame shows text.
bool showsText(Canvas *canvas, int first = 0, int last = std::numeric_limits<int>::max())
{
    const QImage &surface = canvas->surface();
    const QRgb text = 0xFF000000u | CV_FontColor.value;
    for (int y = std::max(first, 0); y < std::min(last, surface.height()); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(surface.constScanLine(y));
        if (std::find(row, row + surface.width(), text) != row + surface.width())
            return true;
    }
    return false;
}

// The editor with a script loaded, full screen on the operator's display,
// ready for Prompt, with the paints of both prompt canvases logged.
class PromptRoad
{
public:
    // `mirrored`: the second screen shows its slides mirrored left to right,
    // as a teleprompter's glass wants them. `otherSize`: the second screen
    // is the other size (3840 wide beside a 1920 one, or the reverse).
    PromptRoad(int lines, int width, bool dual, bool mirrored = false, bool otherSize = false)
        : lines(scriptLines(lines))
    {
        BenchSupport::useDefaultSettings(m_config);
        CV_DualScreen = dual;
        CV_MirrorH = mirrored;
        // Screens 1 and 2 stand side by side at 1920 and 3840 wide.
        CV_Screen1 = otherSize ? (width >= 3840 ? 2 : 1) : operatorScreen(width);
        CV_Screen2 = otherSize ? (width >= 3840 ? 1 : 2) : CV_Screen1 + 1;
        const QString path = m_files.filePath(u"script.txt"_s);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(this->lines.join(u'\n').toUtf8());
        out.close();
        FUNCTIONS::AddScript(path, false);
        BenchSupport::startButton();
        // What the Open event does for the prompt surfaces.
        FUNCTIONS::UpdateFont();
        // The operator looks at the script before prompting it: the editor
        // lays out what it did not show at once meanwhile.
        runEventsFor(0.5);
        log1 = std::make_unique<PaintLog>(RE3_Prompt::instance().CV_Canvas());
        log2 = std::make_unique<PaintLog>(RE3_Prompt2::instance().CV_Canvas2());
    }
    ~PromptRoad()
    {
        log1.reset();
        log2.reset();
        FUNCTIONS::ShowEdit();
        RE3_Edit::instance().close();
        QApplication::processEvents();
        XMLPreferences::release();
    }

    bool loaded() const
    {
        return RE3_Edit::instance().Prompt_Edit()->textLength() >= lines.join(u'\n').size();
    }

    // The Prompt button, until the first frame is painted on every prompt
    // display; the seconds it took, or a negative number when none came.
    double prompt()
    {
        log1->clear();
        log2->clear();
        const auto start = Clock::now();
        FUNCTIONS::ShowPrompt();
        // Painted, and what was painted is the first frame: the first line
        // on the reading line (the frame is drawn into the canvas as it is painted).
        // The second canvas shows the prompt window's frame fitted to its size.
        const auto shown = [&](PaintLog &log, Canvas *canvas, bool fitted) {
            const QRect frame = fitted ? canvas->fittedArea() : canvas->surface().rect();
            const qreal ratio = fitted ? canvas->fittedGraphicsPtr()->ratio() : canvas->ratio();
            return !log.times.empty()
                && showsText(canvas, frame.top() + int(CV_PromptPoint * ratio),
                    frame.top() + int((CV_PromptPoint + std::max(CV_ActualSlideHeight, 1)) * ratio));
        };
        const bool painted = runEventsUntil(
            [&] {
                return shown(*log1, RE3_Prompt::instance().CV_Canvas(), false)
                    && (!CV_DualScreen || shown(*log2, RE3_Prompt2::instance().CV_Canvas2(), true));
            },
            300);
        return painted ? Seconds(Clock::now() - start).count() : -1;
    }

    // Back to the editor, which lets the slides go.
    void backToEditor()
    {
        FUNCTIONS::ShowEdit();
        runEventsFor(0.5);
    }

    QStringList lines;
    std::unique_ptr<PaintLog> log1;
    std::unique_ptr<PaintLog> log2;

private:
    QTemporaryDir m_config;
    QTemporaryDir m_files;
};

// Prompt to the first frame; args: lines, screen width, dual (0 or 1; 2:
// dual, the second screen mirrored; 3: dual, the second screen the other size).
void BM_PromptToFirstFrame(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const int width = int(state.range(1));
    const int height = width >= 3840 ? 2160 : 1080;
    const bool dual = state.range(2) != 0;
    const bool mirrored = state.range(2) == 2;
    const bool otherSize = state.range(2) == 3;
    const double bytes = slideSetBytes(lines, width, dual);
    state.counters["whole_set_MiB"] = bytes / (1024.0 * 1024.0);
    const bool measuresMemory = !s_prompted;
    PromptRoad road(lines, width, dual, mirrored, otherSize);
    if (!road.loaded()) {
        state.SkipWithError("the script did not load");
        return;
    }
    const bool peakResets = BenchSupport::resetPeakMemory();
    Seconds layoutYardstick {};
    Seconds screenfulYardstick {};
    std::vector<double> times;
    double pages = 0;
    double firstPages = 0;
    double peak = 0;
    double settled = 0;
    qsizetype settledHeld = 0;
    qint32 slides = 0;
    qint32 slideWidth = 0;
    qsizetype held = 0;
    for (auto _ : state) {
        // Prompt first: the yardsticks' memory, freed, must not serve a first prompt.
        BenchSupport::resetPeakMemory();
        const double before = BenchSupport::statusBytes("VmRSS");
        const double pagesBefore = pagesMapped();
        const double seconds = road.prompt();
        pages += pagesMapped() - pagesBefore;
        if (times.empty())
            firstPages = pagesMapped() - pagesBefore;
        s_prompted = true;
        if (seconds < 0) {
            state.SkipWithError("no frame came within 300 s");
            break;
        }
        times.push_back(seconds);
        state.SetIterationTime(seconds);
        slides = CV_NumSlides;
        slideWidth = CV_SlideWidth;
        held = CV_Prompt_Slides.heldCount() + CV_Prompt_Slides2.heldCount();
        if (!showsText(RE3_Prompt::instance().CV_Canvas()))
            state.SkipWithError("the first frame shows no text");
        // What prompting holds once the slides drawn while idle (the
        // screenfuls kept for the jumps) are all there, and the most it held
        // on the way.
        runEventsFor(1.5);
        settled = std::max(settled, BenchSupport::statusBytes("VmRSS") - before);
        peak = std::max(peak, BenchSupport::statusBytes("VmHWM") - before);
        settledHeld = CV_Prompt_Slides.heldCount() + CV_Prompt_Slides2.heldCount();
        road.backToEditor();

        auto start = Clock::now();
        layOutAndDrawFirstScreenful(road.lines, slideWidth, width, height);
        layoutYardstick += Clock::now() - start;
        start = Clock::now();
        drawFirstScreenful(road.lines, width, height);
        screenfulYardstick += Clock::now() - start;
    }
    if (times.empty())
        return;
    const double n = double(times.size());
    const double first = times.front();
    std::sort(times.begin(), times.end());
    const double median = times.size() % 2 ? times[times.size() / 2]
                                           : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    double total = 0;
    for (const double t : times)
        total += t;
    state.counters["median_ms"] = 1000 * median;
    state.counters["fastest_ms"] = 1000 * times.front();
    state.counters["slowest_ms"] = 1000 * times.back();
    state.counters["first_ms"] = 1000 * first;
    state.counters["pages_mapped"] = pages / n;
    state.counters["first_pages_mapped"] = firstPages;
    state.counters["slides"] = slides;
    state.counters["slide_width"] = slideWidth;
    state.counters["slides_held"] = double(held);
    state.counters["settled_slides_held"] = double(settledHeld);
    if (measuresMemory) {
        if (peakResets)
            state.counters["peak_MiB"] = peak / (1024.0 * 1024.0);
        state.counters["settled_MiB"] = settled / (1024.0 * 1024.0);
    }
    state.counters["qt_layout_ms"] = 1000 * layoutYardstick.count() / n;
    state.counters["over_qt_layout"] = total / std::max(layoutYardstick.count(), 1e-9);
    state.counters["qt_screenful_ms"] = 1000 * screenfulYardstick.count() / n;
    state.counters["over_qt_screenful"] = total / std::max(screenfulYardstick.count(), 1e-9);
}
BENCHMARK(BM_PromptToFirstFrame)
    ->ArgNames({"lines", "width", "dual"})
    ->ArgsProduct({{500}, {1920, 3840}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PromptToFirstFrame)
    ->ArgNames({"lines", "width", "dual"})
    ->ArgsProduct({{2000, 10000}, {1920, 3840}, {0, 1}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The longest scripts an operator brings: fewer samples, each takes seconds.
BENCHMARK(BM_PromptToFirstFrame)
    ->ArgNames({"lines", "width", "dual"})
    ->ArgsProduct({{100000}, {1920, 3840}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Dual with the second screen mirrored: each screen's slides are pictures of their own.
BENCHMARK(BM_PromptToFirstFrame)
    ->ArgNames({"lines", "width", "dual_mirrored"})
    ->Args({10000, 3840, 2})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Dual on displays of different sizes: the talent's display shows the
// operator's frame scaled to its own size, its slides drawn at that scale
// (twice the operator's pixels each way, or half).
BENCHMARK(BM_PromptToFirstFrame)
    ->ArgNames({"lines", "width", "dual_other_size"})
    ->ArgsProduct({{2000, 10000}, {1920, 3840}, {3}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The prompt the scrolling cases share, made and let go around each of them:
// the long script prompted on one full-HD display.
std::unique_ptr<PromptRoad> s_scrolling;

void promptForScrolling(const benchmark::State &)
{
    s_scrolling = std::make_unique<PromptRoad>(ScrollLines, 1920, false);
    s_scrolling->prompt();
    s_prompted = true;
}

void endScrolling(const benchmark::State &)
{
    s_scrolling.reset();
}

// What one period of the event loop gave: frames presented, the worst
// interval between them, frames lacking a visible slide, processor seconds.
struct Period
{
    double wall = 0;
    double processor = 0;
    double server = 0;
    double frames = 0;
    double worst = 0;
    double missing = 0;
    double late = 0;
    double pixels = 0;

    void add(const Period &p)
    {
        wall += p.wall;
        processor += p.processor;
        server += p.server;
        frames += p.frames;
        worst = std::max(worst, p.worst);
        missing += p.missing;
        late += p.late;
        pixels += p.pixels;
    }
};

// Slides that frames had to draw when they were about to show them (not
// drawn ahead while idle), both lists.
qsizetype lateDraws()
{
    return CV_Prompt_Slides.lateDraws() + CV_Prompt_Slides2.lateDraws();
}

template<class Body> Period measurePeriod(PaintLog &log, Body body)
{
    log.clear();
    const qsizetype late = lateDraws();
    const double processor = processorSeconds();
    const double server = xServerSeconds();
    const auto start = Clock::now();
    body();
    Period p;
    p.wall = Seconds(Clock::now() - start).count();
    p.processor = processorSeconds() - processor;
    p.server = xServerSeconds() - server;
    p.frames = double(log.times.size());
    p.worst = log.worstInterval();
    p.missing = log.framesMissingSlides;
    p.late = double(lateDraws() - late);
    return p;
}

// The yardstick of a scroll: the prompt thread's timer at the same delay,
// each turn only asking for the canvas to be presented again (a one-pixel
// drawing in the background colour), nothing composed.
void bareFrames(double seconds)
{
    Canvas *canvas = RE3_Prompt::instance().CV_Canvas();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, canvas, [canvas] {
        Graphics &g = canvas->graphics();
        g.setForeColor(CV_BGColor);
        g.fillRect(0, 0, 1, 1);
    });
    timer.start(CV_JumpDelay);
    runEventsFor(seconds);
}

// The slide layer's top edge from slide 0: one number for the position.
double firstSlideTop()
{
    return CV_CurrY - double(CV_CurrSlide) * CV_ActualSlideHeight;
}

// A scroll at the speed (pixels per step, negative forward) for a while, then
// as long of bare frames; each period is added to its total. The scroll's period.
Period scrollBesideBare(PromptRoad &road, double jumpY, double seconds, Period &scroll, Period &bare)
{
    const double from = firstSlideTop();
    Period p = measurePeriod(*road.log1, [&] {
        CV_JumpY = jumpY;
        FUNCTIONS::StartScrolling();
        runEventsFor(seconds);
        FUNCTIONS::StopScrolling();
    });
    p.pixels = std::abs(firstSlideTop() - from);
    scroll.add(p);
    QApplication::processEvents();
    bare.add(measurePeriod(*road.log1, [&] { bareFrames(seconds); }));
    return p;
}

void reportMotion(benchmark::State &state, const Period &scroll, const Period &bare, double speed)
{
    const double pixels = scroll.pixels;
    state.counters["frames_per_s"] = scroll.frames / std::max(scroll.wall, 1e-9);
    state.counters["frames_per_refresh"] = scroll.frames / std::max(scroll.wall, 1e-9) / RefreshHz;
    state.counters["steps_per_s"] = pixels / speed / std::max(scroll.wall, 1e-9);
    state.counters["worst_interval_ms"] = 1000 * scroll.worst;
    state.counters["frames_missing_slide"] = scroll.missing;
    state.counters["slides_drawn_late"] = scroll.late;
    state.counters["cpu_percent"] = 100 * scroll.processor / std::max(scroll.wall, 1e-9);
    if (xServerProcess() > 0) {
        state.counters["x_server_cpu_percent"] = 100 * scroll.server / std::max(scroll.wall, 1e-9);
        state.counters["bare_x_server_cpu_percent"] = 100 * bare.server / std::max(bare.wall, 1e-9);
    }
    state.counters["bare_frames_per_s"] = bare.frames / std::max(bare.wall, 1e-9);
    state.counters["bare_worst_ms"] = 1000 * bare.worst;
    state.counters["bare_cpu_percent"] = 100 * bare.processor / std::max(bare.wall, 1e-9);
    state.counters["cpu_over_bare"] = (scroll.processor / std::max(scroll.wall, 1e-9))
        / std::max(bare.processor / std::max(bare.wall, 1e-9), 1e-9);
}

// Each iteration a second of scrolling forward from the start at a speed
// (pixels per step), then a second of bare frames.
void scrollFromStart(benchmark::State &state, PromptRoad &road, double speed, Period &scroll, Period &bare)
{
    for (auto _ : state) {
        FUNCTIONS::GotoStart(true);
        QApplication::processEvents();
        state.SetIterationTime(scrollBesideBare(road, -speed, 1.0, scroll, bare).wall);
    }
}

// Scrolling forward from the start at a speed (pixels per step) at the default
// delay, one second per iteration, each beside a second of bare frames.
void BM_Scroll(benchmark::State &state)
{
    const double speed = double(state.range(0));
    PromptRoad &road = *s_scrolling;
    Period scroll;
    Period bare;
    scrollFromStart(state, road, speed, scroll, bare);
    state.counters["delay_ms"] = CV_JumpDelay;
    reportMotion(state, scroll, bare, speed);
}
BENCHMARK(BM_Scroll)
    ->ArgName("speed")
    ->Arg(1)
    ->Arg(5)
    ->Arg(20)
    ->Setup(promptForScrolling)
    ->Teardown(endScrolling)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Dual-screen scrolling at the top speed, the talent's display 1920 wide as
// the operator's, or 3840 wide, where its slides are drawn at twice the
// pixels each way (a line drawn twice, at two scales): the equal sizes are
// the yardstick of the other, as are the bare frames of each.
void BM_ScrollDual(benchmark::State &state)
{
    const bool otherSize = state.range(0) != 0;
    PromptRoad road(ScrollLines, 1920, true, false, otherSize);
    if (!road.loaded() || road.prompt() < 0) {
        state.SkipWithError("no first frame");
        return;
    }
    s_prompted = true;
    const double speed = 20;
    Period scroll;
    Period bare;
    scrollFromStart(state, road, speed, scroll, bare);
    reportMotion(state, scroll, bare, speed);
    // Processor time per step of the scroll: each frame presented is one.
    state.counters["cpu_ms_per_step"] = 1000 * scroll.processor / std::max(scroll.frames, 1.0);
    state.counters["bare_cpu_ms_per_frame"] = 1000 * bare.processor / std::max(bare.frames, 1.0);
}
BENCHMARK(BM_ScrollDual)
    ->ArgName("talent_3840")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

enum class Jump
{
    End,
    CuePoint,
    Start
};

// A jump from the middle of the script, after a moment at rest there, as the
// End, Next Cue Point and Start actions make it, then half a second of scrolling at speed 5 away from
// the end it went to. Timed: from the jump to its frame on screen.
void BM_Jump(benchmark::State &state)
{
    const auto jump = Jump(state.range(0));
    PromptRoad &road = *s_scrolling;
    Period scroll;
    Period bare;
    double worstJump = 0;
    double pages = 0;
    double missingAfterJump = 0;
    double lateAfterJump = 0;
    for (auto _ : state) {
        FUNCTIONS::StopScrolling();
        CV_CurrSlide = ScrollLines / 2 + 1;
        CV_CurrY = 0;
        FUNCTIONS::UpdatePromptScreen();
        // At rest there for a moment, as an operator is before a jump: the
        // slides drawn while idle are there.
        runEventsFor(0.3);

        road.log1->clear();
        const qsizetype late = lateDraws();
        const double pagesBefore = pagesMapped();
        const auto start = Clock::now();
        switch (jump) {
        case Jump::End:
            FUNCTIONS::GotoEnd(true);
            break;
        case Jump::CuePoint:
            FUNCTIONS::NextCuePoint();
            break;
        case Jump::Start:
            FUNCTIONS::GotoStart(true);
            break;
        }
        runEventsUntil([&] { return !road.log1->times.empty(); }, 60);
        const double seconds = Seconds(Clock::now() - start).count();
        pages += pagesMapped() - pagesBefore;
        state.SetIterationTime(seconds);
        worstJump = std::max(worstJump, seconds);
        missingAfterJump += road.log1->framesMissingSlides;
        lateAfterJump += double(lateDraws() - late);

        scrollBesideBare(road, jump == Jump::End ? JumpScrollSpeed : -JumpScrollSpeed, 0.5, scroll, bare);
    }
    state.counters["jump_to_frame_worst_ms"] = 1000 * worstJump;
    state.counters["jump_pages_mapped"]
        = pages / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["jump_frame_missing_slide"] = missingAfterJump;
    state.counters["jump_slides_drawn_late"] = lateAfterJump;
    reportMotion(state, scroll, bare, JumpScrollSpeed);
}
BENCHMARK(BM_Jump)
    ->ArgName("to_end_cue_start")
    ->DenseRange(0, 2)
    ->Setup(promptForScrolling)
    ->Teardown(endScrolling)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
