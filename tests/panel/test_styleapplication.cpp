// The style reaching the editor field, the swatch and the prompt surfaces.
#include "../library/scriptlistfixture.h"

#include "panel/panelfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/graphics.h"
#include "platform/styledtextfield.h"
#include "prompt/re3_prompt.h"

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

using StyleApplication = ScriptListTest;

// Writes the seven style globals that FUNCTIONS::UpdateFont reads, so each test sets the whole
// style in one call before pushing it out.
void setStyle(const QString &name, int size, bool bold, bool italic, bool underline, Color fore, Color back)
{
    CV_FontName = name;
    CV_FontSize = size;
    CV_FontBold = bold;
    CV_FontItalic = italic;
    CV_FontUnderline = underline;
    CV_FontColor = fore;
    CV_BGColor = back;
}

// Checks only the font fields of a surface, not its colours, so the same helper fits the prompt
// graphics and the buffer surfaces whose colour must stay as it was.
void expectFont(const Graphics &g, const QString &name, int size, bool bold, bool italic, bool underline)
{
    EXPECT_EQ(g.textFont(), name);
    EXPECT_EQ(g.textSize(), size);
    EXPECT_EQ(g.bold(), bold);
    EXPECT_EQ(g.italic(), italic);
    EXPECT_EQ(g.underline(), underline);
}

// True when every pixel of the picture is `color`.
bool filledWith(const PicturePtr &picture, Color color)
{
    // A null picture counts as not filled, so a missing icon fails the check; a picture with zero
    // width or height skips both loops and passes.
    if (!picture)
        return false;
    for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
            if (picture->pixel(x, y) != color)
                return false;
        }
    }
    return true;
}

TEST_F(StyleApplication, BuildsTheEditorAndPushesTheStyleEverywhere)
{
    // The editor is closed first so that the later non-null assertion shows UpdateFont itself
    // builds the editor and the prompt.
    closeEditor();
    ASSERT_EQ(RE3_Edit::existing(), nullptr);
    // Before any prompt window was sized there are no buffer surfaces.
    CV_BufferGraphics.reset();
    // With both buffer globals null, UpdateFont runs here with no buffer surfaces present.
    CV_BufferGraphics2.reset();
    struct Case
    {
        const char16_t *name;
        int size;
        bool bold, italic, underline;
        Color fore, back;
    };
    // The two cases differ in every field, so a value left over from the first pass would show up
    // as a failure in the second.
    const Case cases[] = {
        {u"DejaVu Sans", 100, false, false, false, Color(0xFFFFFF), Color(0x0000FF)},
        {u"Liberation Serif", 48, true, true, true, Color(0x123456), Color(0xFFFF00)},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        // Labels any failure inside the loop with the font name of the case being run.
        SCOPED_TRACE(name.toStdString());
        setStyle(name, c.size, c.bold, c.italic, c.underline, c.fore, c.back);
        FUNCTIONS::UpdateFont();

        ASSERT_NE(RE3_Edit::existing(), nullptr);
        ASSERT_NE(RE3_Prompt::existing(), nullptr);
        // UpdateFont builds the editor but does not show it.
        EXPECT_FALSE(RE3_Edit::existing()->isVisible());
        const StyledTextField *edit = RE3_Edit::existing()->Prompt_Edit();
        EXPECT_EQ(edit->fieldFontName(), name);
        EXPECT_EQ(edit->fieldFontSize(), c.size);
        EXPECT_EQ(edit->fieldBold(), c.bold);
        EXPECT_EQ(edit->fieldItalic(), c.italic);
        EXPECT_EQ(edit->fieldUnderline(), c.underline);
        EXPECT_EQ(edit->fieldTextColor(), c.fore);
        EXPECT_EQ(edit->fieldBackgroundColor(), c.back);

        expectFont(RE3_Prompt::instance().graphics(), name, c.size, c.bold, c.italic, c.underline);

        // The swatch icon is expected to be 30 by 30 and filled with the foreground colour, not
        // the background colour.
        const PicturePtr icon = RE3_Edit::existing()->button(u"Edit_NoColor_Btn"_s)->iconPicture();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width(), 30);
        EXPECT_EQ(icon->height(), 30);
        EXPECT_TRUE(filledWith(icon, c.fore));
    }
}

TEST_F(StyleApplication, BufferSurfacesGetFontButNoColour)
{
    // The windows the style reaches are built first: the prompt window's first
    // sizing installs buffer surfaces of its own.
    FUNCTIONS::UpdateFont();
    // Each surface gets its own foreground colour, so the checks after the second UpdateFont can
    // tell that neither colour was overwritten by 0xABCDEF.
    CV_BufferGraphics = std::make_shared<Graphics>();
    CV_BufferGraphics2 = std::make_shared<Graphics>();
    CV_BufferGraphics->setForeColor(Color(0x010203));
    CV_BufferGraphics2->setForeColor(Color(0x040506));
    setStyle(u"Liberation Sans"_s, 64, true, false, true, Color(0xABCDEF), Color(0x102030));
    FUNCTIONS::UpdateFont();

    expectFont(*CV_BufferGraphics, u"Liberation Sans"_s, 64, true, false, true);
    expectFont(*CV_BufferGraphics2, u"Liberation Sans"_s, 64, true, false, true);
    EXPECT_EQ(CV_BufferGraphics->foreColor(), Color(0x010203));
    EXPECT_EQ(CV_BufferGraphics2->foreColor(), Color(0x040506));

    // Only the second surface set: the first is left alone, the second still served.
    CV_BufferGraphics.reset();
    // The size 30 differs from the earlier 64, so the check below proves the second surface was
    // updated while the first was null.
    CV_FontSize = 30;
    FUNCTIONS::UpdateFont();
    EXPECT_EQ(CV_BufferGraphics2->textSize(), 30);
    // Leaves the second buffer global empty again once the test is done with it.
    CV_BufferGraphics2.reset();
}

TEST_F(StyleApplication, SwatchFollowsTheButtonsPresentSize)
{
    BevelButton *swatch = RE3_Edit::instance().button(u"Edit_NoColor_Btn"_s);
    const PicturePtr before = swatch->iconPicture();
    // The 44 by 22 size is neither square nor the earlier 30 by 30, so a matching icon shows it
    // was sized from the button's current size.
    swatch->resize(44, 22);
    CV_FontColor = Color(0x00FF80);
    FUNCTIONS::UpdateFont();
    const PicturePtr icon = swatch->iconPicture();
    ASSERT_TRUE(icon);
    // Compares the pointers, not the pixels, so the icon has to be a newly made picture.
    EXPECT_NE(icon, before) << "a new picture each time";
    EXPECT_EQ(icon->width(), 44);
    EXPECT_EQ(icon->height(), 22);
    EXPECT_TRUE(filledWith(icon, Color(0x00FF80)));
}

TEST_F(StyleApplication, TwiceIsOnce)
{
    setStyle(u"DejaVu Sans"_s, 72, false, true, false, Color(0x00FF00), Color(0x000000));
    FUNCTIONS::UpdateFont();
    // The second call uses the same values, and the checks expect the same state as after a single
    // call.
    FUNCTIONS::UpdateFont();
    const StyledTextField *edit = RE3_Edit::instance().Prompt_Edit();
    EXPECT_EQ(edit->fieldFontSize(), 72);
    EXPECT_TRUE(edit->fieldItalic());
    expectFont(RE3_Prompt::instance().graphics(), u"DejaVu Sans"_s, 72, false, true, false);
}

} // namespace
