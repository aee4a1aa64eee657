#pragma once

#include "platform/picture.h"

#include <QtGlobal>

#include <iterator>
#include <memory>
#include <vector>

// Draws the pictures of a list that a SlideStore hands out on demand.
class SlideSource
{
public:
    virtual ~SlideSource() = default;
    // A new picture of slide `index` of list `list` (0 or 1).
    virtual PicturePtr draw(int list, qsizetype index) = 0;
};

// A list of slide pictures, handed out by index. Either a list held whole (as
// given), or one whose pictures a source draws when they are first asked for:
// then only the few most recently used are kept, so a script of any length
// holds about what the screens show. Copies share one list; two stores are
// equal when they are the same list. Used on the user-interface thread only.
class SlideStore
{
public:
    // Slides a drawn list keeps beyond what a screen shows: those drawn ahead
    // in the direction of travel.
    static constexpr qsizetype Ahead = 4;

    SlideStore() = default;
    // A list held whole.
    SlideStore(std::vector<PicturePtr> pictures); // NOLINT(google-explicit-constructor)
    // `count` slides of `height` pixels drawn by the source; at most `capacity` kept.
    SlideStore(
        std::shared_ptr<SlideSource> source, int list, qsizetype count, int height, qsizetype capacity);

    size_t size() const;
    bool empty() const { return size() == 0; }
    // Slide `index`, drawn now when it is not held; nil past the end.
    PicturePtr operator[](size_t index) const;
    PicturePtr front() const { return (*this)[0]; }
    PicturePtr back() const { return empty() ? nullptr : (*this)[size() - 1]; }
    // The height of slide `index` without drawing it; -1 past the end or for
    // a held list's missing picture.
    int height(size_t index) const;
    // The slide's picture is at hand: asking for it draws nothing.
    bool isReady(size_t index) const;
    // Lets every picture go.
    void clear();

    // Pictures held now, and at most (those kept at the ends included).
    qsizetype heldCount() const;
    qsizetype capacity() const;
    // Keeps at least `count` pictures from now on (a frame needs every slide it shows).
    void ensureCapacity(qsizetype count) const;
    // Draws slides first..last (clamped, nearest first) while the program is
    // idle, so that frames find them ready; replaces what was asked before.
    void prepare(qsizetype first, qsizetype last) const;
    // Slides first..last-1.
    struct Range
    {
        qsizetype first = 0;
        qsizetype last = 0;
        bool operator==(const Range &) const = default;
    };
    // Keeps the slides of these ranges drawn for good (the screenfuls that
    // jumps land on, so that those frames find them ready): drawn while idle
    // after the prepared ones, the first range first, never let go while
    // kept, and held beside the capacity given. Replaces what was asked
    // before; slides no longer kept join the most recently used, and are let
    // go only as room is needed (the next slide drawn, or the next idle turn).
    void keep(const std::vector<Range> &ranges) const;
    // Slides that had to be drawn at the moment they were asked for.
    qsizetype lateDraws() const;

    bool operator==(const SlideStore &other) const { return m_list == other.m_list; }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PicturePtr;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PicturePtr;
        const_iterator() = default;
        const_iterator(const SlideStore *store, size_t index)
            : m_store(store)
            , m_index(index)
        { }
        PicturePtr operator*() const { return (*m_store)[m_index]; }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_index;
            return old;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const SlideStore *m_store = nullptr;
        size_t m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct List;
    std::shared_ptr<List> m_list;
};
