#pragma once

#include <QImage>

#include <memory>

// Memory for a whole slide set in one mapping. A render makes one picture per
// line, each about a megabyte for a full-HD prompt; taking them one by one from
// the heap costs a page fault per 4 KiB on first touch, which outweighs
// drawing the text. One mapping, with large pages where the system offers
// them, is touched far more cheaply. The mapping lives as long as any image
// made on it (each holds a reference), so dropping the slides releases it.
class SlideMemory : public std::enable_shared_from_this<SlideMemory>
{
public:
    // Room for `slotCount` images of width x height 32-bit pixels; nil when the
    // system cannot map that much (callers then use ordinary images).
    static std::shared_ptr<SlideMemory> create(int width, int height, qsizetype slotCount);
    ~SlideMemory();
    SlideMemory(const SlideMemory &) = delete;
    SlideMemory &operator=(const SlideMemory &) = delete;

    // An image of the given format over the next free slot (its pixels are
    // undefined); a null image once every slot is taken.
    QImage take(QImage::Format format);

private:
    SlideMemory(
        uchar *base, qsizetype mappedBytes, int width, int height, qsizetype slotBytes, qsizetype slotCount);

    uchar *m_base = nullptr;
    qsizetype m_mappedBytes = 0;
    int m_width = 0;
    int m_height = 0;
    qsizetype m_slotBytes = 0;
    qsizetype m_slots = 0;
    qsizetype m_next = 0;
};
