/*
 * Reserves one anonymous mapping on Linux, cut into equal slots of width × height four-byte
 * pixels, and hands out one QImage per slot in order. Each image holds a shared_ptr to the
 * SlideMemory, so the mapping is unmapped only after the last image goes. On other systems create
 * always returns nullptr.
 */
#include "prompt/slidememory.h"

#include <limits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// Slots start on cache-line boundaries.
constexpr qsizetype SlotAlignment = 64;

void releaseSlot(void *info)
{
    // QImage's cleanup callback: deletes the shared_ptr that take allocated, dropping that image's
    // reference.
    delete static_cast<std::shared_ptr<SlideMemory> *>(info);
}

} // namespace

std::shared_ptr<SlideMemory> SlideMemory::create(int width, int height, qsizetype slotCount)
{
#ifdef Q_OS_LINUX
    if (width <= 0 || height <= 0 || slotCount <= 0)
        return nullptr;
    const qsizetype rowBytes = qsizetype(width) * 4;
    // Rejects sizes whose rowBytes × height would overflow qsizetype.
    if (rowBytes > std::numeric_limits<qsizetype>::max() / height)
        return nullptr;
    // Rounds up to a multiple of 64, e.g. a 1×1 slot takes 4 bytes, rounded to 64.
    const qsizetype slotBytes = (rowBytes * height + SlotAlignment - 1) / SlotAlignment * SlotAlignment;
    if (slotBytes > std::numeric_limits<qsizetype>::max() / slotCount)
        return nullptr;
    const qsizetype bytes = slotBytes * slotCount;
    // Reserved, not committed: pages are backed only as slides are drawn.
    void *base = mmap(
        nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    // Only a hint; its result is ignored.
    madvise(base, size_t(bytes), MADV_HUGEPAGE);
    return std::shared_ptr<SlideMemory>(
        new SlideMemory(static_cast<uchar *>(base), bytes, width, height, slotBytes, slotCount));
#else
    Q_UNUSED(width);
    Q_UNUSED(height);
    Q_UNUSED(slotCount);
    return nullptr;
#endif
}

SlideMemory::SlideMemory(
    uchar *base, qsizetype mappedBytes, int width, int height, qsizetype slotBytes, qsizetype slotCount)
    : m_base(base)
    , m_mappedBytes(mappedBytes)
    , m_width(width)
    , m_height(height)
    , m_slotBytes(slotBytes)
    , m_slots(slotCount)
{ }

SlideMemory::~SlideMemory()
{
#ifdef Q_OS_LINUX
    munmap(m_base, size_t(m_mappedBytes));
#endif
}

QImage SlideMemory::take(QImage::Format format)
{
    // m_next only grows, so slots are never handed out twice.
    if (m_next >= m_slots)
        return {};
    uchar *slot = m_base + m_next * m_slotBytes;
    ++m_next;
    return QImage(slot, m_width, m_height, qsizetype(m_width) * 4, format, releaseSlot,
        new std::shared_ptr<SlideMemory>(shared_from_this()));
}
