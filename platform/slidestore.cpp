#include "platform/slidestore.h"

#include "platform/cooperative.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <utility>

struct SlideStore::List : std::enable_shared_from_this<SlideStore::List>
{
    std::vector<PicturePtr> pictures;
    std::shared_ptr<SlideSource> source;
    int list = 0;
    int height = 0;
    qsizetype capacity = 0;
    // Indices of the drawn pictures held, least recently used first.
    std::vector<qsizetype> used;
    // Slides to draw while idle, nearest first, and whether a turn is queued.
    std::vector<qsizetype> wanted;
    bool turnQueued = false;
    qsizetype late = 0;
    // Slides kept drawn for good, most wanted range first; they are not in `used`.
    std::vector<SlideStore::Range> kept;
    // The ranges last asked for, clamped (then the ones kept before them).
    std::vector<SlideStore::Range> asked;

    qsizetype count() const { return qsizetype(pictures.size()); }

    bool isKept(qsizetype index) const
    {
        return std::any_of(kept.begin(), kept.end(),
            [index](const SlideStore::Range &range) { return index >= range.first && index < range.last; });
    }

    // Each kept slide once (ranges may overlap).
    template<class Visit> void forEachKept(Visit visit) const
    {
        for (size_t r = 0; r < kept.size(); ++r)
            for (qsizetype i = kept[r].first; i < kept[r].last; ++i)
                if (std::none_of(kept.begin(), kept.begin() + qsizetype(r),
                        [i](const SlideStore::Range &range) { return i >= range.first && i < range.last; }))
                    visit(i);
    }

    // A kept slide not drawn yet, or -1.
    qsizetype missingKept() const
    {
        for (const SlideStore::Range &range : kept)
            for (qsizetype i = range.first; i < range.last; ++i)
                if (!pictures[size_t(i)])
                    return i;
        return -1;
    }

    PicturePtr picture(qsizetype index, bool asked)
    {
        PicturePtr &slot = pictures[size_t(index)];
        if (!source || (slot && isKept(index)))
            return slot;
        const auto at = std::find(used.begin(), used.end(), index);
        if (at != used.end()) {
            used.erase(at);
            used.push_back(index);
            return slot;
        }
        if (asked)
            ++late;
        {
            // Drawing yields (the mirror does): no frame may begin meanwhile
            // and ask for pictures half drawn.
            FrameGuard drawing;
            slot = source->draw(list, index);
        }
        // The kept ends are never let go: they stay out of the recently used.
        if (!isKept(index)) {
            used.push_back(index);
            trim();
        }
        return slot;
    }

    void trim()
    {
        while (qsizetype(used.size()) > capacity) {
            pictures[size_t(used.front())].reset();
            used.erase(used.begin());
        }
    }

    void queueTurn()
    {
        if (turnQueued || (wanted.empty() && missingKept() < 0 && qsizetype(used.size()) <= capacity))
            return;
        turnQueued = true;
        // One slide per turn of the event loop, so a scroll step is never
        // kept waiting for more than one.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = weak_from_this()] {
                if (const std::shared_ptr<List> self = weak.lock())
                    self->drawWanted();
            },
            Qt::QueuedConnection);
    }

    void drawWanted()
    {
        turnQueued = false;
        if (FrameGuard::isInFrame()) {
            queueTurn();
            return;
        }
        trim();
        bool drawn = false;
        while (!wanted.empty() && !drawn) {
            const qsizetype index = wanted.front();
            wanted.erase(wanted.begin());
            if (index >= 0 && index < count() && !pictures[size_t(index)]) {
                picture(index, false);
                drawn = true;
            }
        }
        // The ends only when nothing the next frames need is waiting.
        if (!drawn) {
            if (const qsizetype index = missingKept(); index >= 0)
                picture(index, false);
        }
        queueTurn();
    }
};

SlideStore::SlideStore(std::vector<PicturePtr> pictures)
    : m_list(std::make_shared<List>())
{
    m_list->pictures = std::move(pictures);
}

SlideStore::SlideStore(
    std::shared_ptr<SlideSource> source, int list, qsizetype count, int height, qsizetype capacity)
    : m_list(std::make_shared<List>())
{
    m_list->pictures.resize(size_t(std::max<qsizetype>(count, 0)));
    m_list->source = std::move(source);
    m_list->list = list;
    m_list->height = height;
    m_list->capacity = std::max<qsizetype>(capacity, 1);
}

size_t SlideStore::size() const
{
    return m_list ? m_list->pictures.size() : 0;
}

PicturePtr SlideStore::operator[](size_t index) const
{
    if (index >= size())
        return nullptr;
    return m_list->picture(qsizetype(index), true);
}

int SlideStore::height(size_t index) const
{
    if (index >= size())
        return -1;
    if (m_list->source)
        return m_list->height;
    const PicturePtr &picture = m_list->pictures[index];
    return picture ? picture->height() : -1;
}

bool SlideStore::isReady(size_t index) const
{
    return index < size() && m_list->pictures[index] != nullptr;
}

void SlideStore::clear()
{
    m_list.reset();
}

qsizetype SlideStore::heldCount() const
{
    if (!m_list)
        return 0;
    if (!m_list->source)
        return qsizetype(m_list->pictures.size());
    const List &list = *m_list;
    qsizetype kept = 0;
    list.forEachKept([&](qsizetype i) { kept += list.pictures[size_t(i)] ? 1 : 0; });
    return qsizetype(list.used.size()) + kept;
}

qsizetype SlideStore::capacity() const
{
    if (!m_list)
        return 0;
    if (!m_list->source)
        return qsizetype(m_list->pictures.size());
    qsizetype kept = 0;
    m_list->forEachKept([&](qsizetype) { ++kept; });
    return m_list->capacity + kept;
}

void SlideStore::ensureCapacity(qsizetype count) const
{
    if (m_list)
        m_list->capacity = std::max(m_list->capacity, count);
}

void SlideStore::prepare(qsizetype first, qsizetype last) const
{
    if (!m_list || !m_list->source)
        return;
    List &list = *m_list;
    list.wanted.clear();
    const qsizetype count = qsizetype(list.pictures.size());
    const qsizetype step = first <= last ? 1 : -1;
    // Never more than the store keeps: the last ones drawn would push out the first.
    for (qsizetype i = first, n = 0; n < list.capacity / 2 && (step > 0 ? i <= last : i >= last);
         i += step, ++n) {
        if (i >= 0 && i < count && !list.pictures[size_t(i)])
            list.wanted.push_back(i);
    }
    list.queueTurn();
}

void SlideStore::keep(const std::vector<Range> &ranges) const
{
    if (!m_list || !m_list->source)
        return;
    List &list = *m_list;
    // Clamped into a vector the list reuses: every frame asks, and one that
    // asks for what is kept already allocates nothing.
    std::vector<Range> &asked = list.asked;
    asked.assign(ranges.begin(), ranges.end());
    for (Range &range : asked) {
        range.first = std::clamp<qsizetype>(range.first, 0, list.count());
        range.last = std::clamp<qsizetype>(range.last, range.first, list.count());
    }
    if (asked == list.kept)
        return;
    list.kept.swap(asked);
    const std::vector<Range> &before = asked;
    // Slides kept no longer join the others as the most recently used: the
    // position has just come to them (a scroll passing a cue point shows its
    // screenful, a jump to a line is on its way to them). Slides kept now
    // leave the others.
    std::vector<qsizetype> released;
    for (const Range &range : before)
        for (qsizetype i = range.first; i < range.last; ++i)
            if (list.pictures[size_t(i)] && !list.isKept(i)
                && std::find(released.begin(), released.end(), i) == released.end())
                released.push_back(i);
    std::erase_if(list.used, [&list](qsizetype i) { return list.isKept(i); });
    list.used.insert(list.used.end(), released.begin(), released.end());
    // They are let go when room is needed (the next slide drawn, or the next
    // idle turn), not now: a jump to a line draws a frame at the start on its
    // way, and its target's slides must outlive that frame.
    list.queueTurn();
}

qsizetype SlideStore::lateDraws() const
{
    return m_list ? m_list->late : 0;
}
