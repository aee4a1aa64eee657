/*
 * Loads, caches and masks the program's pictures, one per CORVEL_PICTURES line, each with a global
 * accessor of the same name. The one list expands into the Index enum, the accessor functions and
 * the kEntries table, so index, accessor and entry line up. An accessor calls cachedPicture, which
 * loads the picture once, adds its sharper copy when one is found, and for masked entries draws
 * the mask picture into it. Images come from Qt resources unless setLoader has installed loaders.
 * Loaders must be in place before a picture is first asked for, since cached pictures are not
 * loaded again until release empties the cache.
 */
#include "core/picturecatalogue.h"

#include "platform/graphics.h"

#include <QString>

#include <array>

using namespace Qt::StringLiterals;

// The catalogue: name, resource number, mask entry, white made transparent.
#define CORVEL_PICTURES(X)                                                                                   \
    X(Prompt_Close, 168, NoMask, false)                                                                      \
    X(Prompt_ControlPanel, 169, Prompt_ControlPanel_Mask, false)                                             \
    X(Prompt_ControlPanel_Mask, 170, NoMask, false)                                                          \
    X(ICN_AlignLeft, 171, NoMask, false)                                                                     \
    X(ICN_AlignRight, 172, NoMask, false)                                                                    \
    X(ICN_CuePoint, 173, NoMask, false)                                                                      \
    X(CheckBoxUp, 174, NoMask, false)                                                                        \
    X(CheckBoxDown, 175, NoMask, false)                                                                      \
    X(ScriptTab, 176, NoMask, false)                                                                         \
    X(ScriptTabOver, 177, NoMask, false)                                                                     \
    X(ScriptTabDown, 178, NoMask, false)                                                                     \
    X(StylesTab, 179, NoMask, false)                                                                         \
    X(StylesTabOver, 180, NoMask, false)                                                                     \
    X(StylesTabDown, 181, NoMask, false)                                                                     \
    X(SettingsTab, 182, NoMask, false)                                                                       \
    X(SettingsTabOver, 183, NoMask, false)                                                                   \
    X(SettingsTabDown, 184, NoMask, false)                                                                   \
    X(HelpTab, 185, NoMask, false)                                                                           \
    X(HelpTabOver, 186, NoMask, false)                                                                       \
    X(HelpTabDown, 187, NoMask, false)                                                                       \
    X(ButtonBG_Small, 188, NoMask, false)                                                                    \
    X(ButtonBG_Medium, 189, NoMask, false)                                                                   \
    X(ButtonBG_Large, 190, NoMask, false)                                                                    \
    X(StartBtn, 191, NoMask, false)                                                                          \
    X(StartBtnDown, 192, NoMask, false)                                                                      \
    X(ExitBtn, 193, NoMask, false)                                                                           \
    X(ExitBtnDown, 194, NoMask, false)                                                                       \
    X(Slider, 195, Slider_Mask, false)                                                                       \
    X(Slider_Mask, 196, NoMask, false)                                                                       \
    X(SliderBG, 197, NoMask, false)                                                                          \
    X(SpeedSliderBG, 198, SpeedSliderBG_Mask, true)                                                          \
    X(SpeedSliderBG_Mask, 199, NoMask, false)                                                                \
    X(SpeedSlider, 200, SpeedSlider_Mask, false)                                                             \
    X(SpeedSlider_Mask, 201, NoMask, false)                                                                  \
    X(UI_BG, 202, NoMask, false)                                                                             \
    X(StandBy_Pic, 203, NoMask, false)                                                                       \
    X(Splash_CV, 204, NoMask, false)                                                                         \
    X(Splash_NK, 205, NoMask, false)                                                                         \
    X(ICN_BGMid, 206, NoMask, false)                                                                         \
    X(ICN_BGLeft, 207, ICN_BGLeft_Mask, false)                                                               \
    X(ICN_BGLeft_Mask, 208, NoMask, false)                                                                   \
    X(ICN_BGRight, 209, ICN_BGRight_Mask, false)                                                             \
    X(ICN_BGRight_Mask, 210, NoMask, false)                                                                  \
    X(ICN_Bold, 211, NoMask, false)                                                                          \
    X(ICN_AlignCenter, 212, NoMask, false)                                                                   \
    X(ICN_Color, 213, NoMask, false)                                                                         \
    X(ICN_Copy, 214, NoMask, false)                                                                          \
    X(ICN_Cut, 215, NoMask, false)                                                                           \
    X(ICN_Delete, 216, NoMask, false)                                                                        \
    X(ICN_SearchReplace, 217, NoMask, false)                                                                 \
    X(ICN_Italic, 218, NoMask, false)                                                                        \
    X(ICN_Menu, 219, ICN_Menu_Mask, false)                                                                   \
    X(ICN_Menu2, 220, ICN_Menu_Mask, false)                                                                  \
    X(ICN_Menu_Mask, 221, NoMask, false)                                                                     \
    X(ICN_Prompt, 222, ICN_Prompt_Mask, false)                                                               \
    X(ICN_Prompt2, 223, ICN_Prompt_Mask, false)                                                              \
    X(ICN_Prompt_Mask, 224, NoMask, false)                                                                   \
    X(ICN_NewScript, 225, NoMask, false)                                                                     \
    X(ICN_NextScript, 226, NoMask, false)                                                                    \
    X(ICN_OpenScript, 227, NoMask, false)                                                                    \
    X(ICN_Paste, 228, NoMask, false)                                                                         \
    X(ICN_PrevScript, 229, NoMask, false)                                                                    \
    X(ICN_ReloadScript, 230, NoMask, false)                                                                  \
    X(ICN_Save, 231, NoMask, false)                                                                          \
    X(ICN_SaveAs, 232, NoMask, false)                                                                        \
    X(ICN_SelectParagraph, 233, NoMask, false)                                                               \
    X(ICN_SelectSentence, 234, NoMask, false)                                                                \
    X(ICN_SelectAll, 235, NoMask, false)                                                                     \
    X(ICN_Underline, 236, NoMask, false)

namespace {

// Each name gets its line's position, 0 to 68, which indexes both g_cache and kEntries; NoMask
// (-1) marks an entry with no mask.
enum class Index : int
{
#define CORVEL_INDEX(name, number, mask, transparent) name,
    CORVEL_PICTURES(CORVEL_INDEX)
#undef CORVEL_INDEX
        NoMask
    = -1
};

// Must equal the number of catalogue lines: the resource numbers run from 168 to 236, which makes
// 69 in all.
constexpr std::size_t kEntryCount = 69;
// A slot is null until its picture is first asked for, and again after release or after a failed
// load.
std::array<PicturePtr, kEntryCount> g_cache;
// When set, this replaces the Qt resource lookup for every picture.
PictureCatalogue::Loader g_loader;

// Used only when g_loader is set; if it is empty, such pictures get no sharper copy.
PictureCatalogue::Loader g_sharperLoader;

// The picture with its sharper copy (twice the pixels each way) where there is one.
PicturePtr load(int number)
{
    // A missing image gives nil, which cachedPicture stores as an empty slot, so the next request
    // tries again.
    QImage image = g_loader ? g_loader(number) : PictureCatalogue::resourceImage(number);
    if (image.isNull())
        return nullptr;
    // The plain image becomes the picture itself; the sharper copy is optional.
    auto picture = std::make_shared<Picture>(std::move(image));
    // Without custom loaders, the sharper image is the @2x resource.
    QImage sharper = g_loader ? (g_sharperLoader ? g_sharperLoader(number) : QImage())
                              : PictureCatalogue::resourceImage(number, 2);
    if (!sharper.isNull()) {
        // Marks the copy as twice the density before it is wrapped and its size compared with the
        // plain picture.
        sharper.setDevicePixelRatio(2.0);
        auto copy = std::make_shared<Picture>(std::move(sharper));
        // Only a copy of the very same size stands in for the picture.
        if (copy->width() == picture->width() && copy->height() == picture->height())
            picture->setSharper(std::move(copy));
    }
    return picture;
}

// The mask picture drawn into the picture's mask, whole and unscaled; the
// sharper copy's mask gets the mask's sharper copy.
void applyMask(Picture &picture, const Picture &maskPicture)
{
    const int w = maskPicture.width();
    const int h = maskPicture.height();
    // Source and destination are both the mask's full size at the origin, so nothing is scaled,
    // and a mask smaller than the picture covers only its top-left part.
    picture.mask()->graphics().drawPicture(maskPicture, 0, 0, w, h, 0, 0, w, h);
    if (const PicturePtr &sharper = picture.sharper())
        sharper->mask()->graphics().drawPicture(maskPicture, 0, 0, w, h, 0, 0, w, h);
}

// Declared ahead because the accessors below call it, while its body needs kEntries, and kEntries
// needs the accessors' addresses.
PicturePtr cachedPicture(Index index);

} // namespace

#define CORVEL_ACCESSOR(name, number, mask, transparent)                                                     \
    PicturePtr name()                                                                                        \
    {                                                                                                        \
        return cachedPicture(Index::name);                                                                   \
    }
// Expands to one accessor per catalogue line; for example, ButtonBG_Medium() returns
// cachedPicture(Index::ButtonBG_Medium).
CORVEL_PICTURES(CORVEL_ACCESSOR)
#undef CORVEL_ACCESSOR

namespace {

// Each entry holds its name as text, its resource number, its mask index (or -1), its transparency
// flag and its accessor, in Index order.
constexpr std::array<PictureCatalogue::Entry, kEntryCount> kEntries = {{
#define CORVEL_ENTRY(name, number, mask, transparent) {#name, number, int(Index::mask), transparent, &::name},
    CORVEL_PICTURES(CORVEL_ENTRY)
#undef CORVEL_ENTRY
}};

PicturePtr cachedPicture(Index index)
{
    PicturePtr &cache = g_cache[std::size_t(index)];
    // A cached picture is returned as it is, so transparency and masking happen only on the first
    // load.
    if (cache)
        return cache;
    const PictureCatalogue::Entry &entry = kEntries[std::size_t(index)];
    cache = load(entry.number);
    // Unmasked entries return here, so their transparent flag is not read. Of the listed entries
    // only SpeedSliderBG has the flag set, and it is masked.
    if (entry.mask < 0)
        return cache;
    // Masked entries: transparency first, then the mask (loaded through its
    // own accessor, so it is cached and shared) drawn into the picture's mask.
    if (cache && entry.transparent)
        cache->setTransparent(1);
    // Mask entries have no mask of their own, so this call goes only one level deep. ICN_Menu and
    // ICN_Menu2 share ICN_Menu_Mask through the cache.
    const PicturePtr maskPicture = kEntries[std::size_t(entry.mask)].accessor();
    // If either image failed to load, the picture is returned unmasked; a failed picture stays
    // null in the cache and is tried again on the next request.
    if (maskPicture && cache)
        applyMask(*cache, *maskPicture);
    return cache;
}

} // namespace

namespace PictureCatalogue {

std::span<const Entry> entries()
{
    // The table in catalogue order, read-only.
    return kEntries;
}

// Both loaders are replaced together, so passing only a loader leaves pictures without sharper
// copies. Pictures already cached keep their images until release.
void setLoader(Loader loader, Loader sharper)
{
    g_loader = std::move(loader);
    g_sharperLoader = std::move(sharper);
}

QImage resourceImage(int number, int scale)
{
    const QString suffix = scale == 1 ? u".png"_s : QString(u"@" % QString::number(scale) % u"x.png");
    QImage image(u":/resources/" % QString::number(number) % suffix);
    // The density is set only on a loaded image; a missing resource returns a null image.
    if (!image.isNull())
        image.setDevicePixelRatio(scale);
    return image;
}

bool isLoaded(int number)
{
    // A linear search by resource number; the entry's position in kEntries is its cache index.
    for (const Entry &entry : kEntries) {
        if (entry.number == number)
            return g_cache[&entry - kEntries.data()] != nullptr;
    }
    // A number that is not in the catalogue counts as not loaded.
    return false;
}

void release()
{
    // Drops only the cache's references: pictures still held elsewhere live on, and the next
    // accessor call loads afresh with the current loaders.
    for (PicturePtr &cache : g_cache)
        cache.reset();
}

} // namespace PictureCatalogue
