// The editor's style, alignment and colour toggles, the way they follow the
// selection, and paragraph and sentence selection, on the real editor: clicks
// on the toggles, keys in the field, and the slides rendered from the result.

#include "../library/scriptlistfixture.h"
#include "../support/textat.h"
#include "../support/textcolors.h"
#include "editor/editorfunctions.h"
#include "library/libraryfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/picture.h"
#include "platform/styledtextfield.h"
#include "platform/styledtextfile.h"
#include "prompt/promptfunctions.h"

#include <QTextCursor>
#include <QTextDocument>

#include <set>

using namespace Qt::StringLiterals;
using VARS::CV_EditFieldDirty;

namespace {

using namespace TextColors;

// The eleven toggles that pressed() inspects. The paragraph and sentence buttons are not among
// them, so their state never enters the expected sets below.
const QString Toggles[] = {u"Edit_Bold_Btn"_s, u"Edit_Italic_Btn"_s, u"Edit_Underline_Btn"_s,
    u"Edit_AlignLeft_Btn"_s, u"Edit_AlignCenter_Btn"_s, u"Edit_AlignRight_Btn"_s, u"Edit_Color1_Btn"_s,
    u"Edit_Color2_Btn"_s, u"Edit_Color3_Btn"_s, u"Edit_Color4_Btn"_s, u"Edit_NoColor_Btn"_s};

// Runs every test on the real editor window with a script list from ScriptListTest. The prompt
// font and size are set before the editor is first shown, so the field can open in them, as
// TheFieldOpensInThePromptStyle checks.
class TogglesTest : public ScriptListTest
{
protected:
    void SetUp() override
    {
        ScriptListTest::SetUp();
        VARS::CV_FontName = u"DejaVu Sans"_s;
        VARS::CV_FontSize = 24;
        TextColors::install();
        RE3_Edit &editor = RE3_Edit::instance();
        editor.show();
        // Waiting until the window is exposed means the synthetic key and mouse events below reach
        // a mapped window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    static StyledTextField *field() { return RE3_Edit::instance().Prompt_Edit(); }
    static BevelButton *toggle(const QString &name) { return RE3_Edit::instance().button(name); }

    // A script file "a.txt" holding `text`, the only row, loaded; its path.
    QString loadedScript(const QString &text, const QString &name = u"a.txt"_s)
    {
        CV_EditFieldDirty = false; // the earlier script's changes are dropped unasked
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        out.close();
        // The written file becomes the single row, with row 0 chosen, and that row is what
        // LoadScript reads into the field.
        setRows({out.fileName()}, 0);
        FUNCTIONS::LoadScript();
        return out.fileName();
    }

    // The caret put at `start`, then `length` characters selected with Shift+Right.
    static void selectByKeys(int start, int length)
    {
        // Setting the length to zero first drops any earlier selection, so the Shift+Right presses
        // extend from `start`. Each press goes through the field's own key handling, so the
        // selection-change path runs as it does for a typist; `length` counts presses, not
        // positions.
        field()->setSelectionStart(start);
        field()->setSelectionLength(0);
        for (int i = 0; i < length; ++i)
            QTest::keyClick(field(), Qt::Key_Right, Qt::ShiftModifier);
        QApplication::processEvents();
    }

    static void click(const QString &name)
    {
        BevelButton *button = toggle(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        // Processing events lets anything the click queued, such as refreshed toggle states,
        // finish before the caller checks.
        QApplication::processEvents();
    }

    // A set, so comparisons ignore order and each toggle appears once.
    static std::set<QString> pressed()
    {
        std::set<QString> on;
        for (const QString &name : Toggles)
            if (toggle(name)->value())
                on.insert(name);
        return on;
    }

    static Color colorAt(const QTextDocument &doc, int position)
    {
        const QTextCharFormat format = formatAt(doc, position);
        // Text with no foreground of its own is drawn in the field's text colour, so it counts as
        // FontColor.
        if (!format.hasProperty(QTextFormat::ForegroundBrush))
            return FontColor;
        return Color::fromQColor(format.foreground().color());
    }

    static bool boldAt(const QTextDocument &doc, int position)
    {
        // Comparing with >= counts any weight from QFont::Bold upward as bold.
        return formatAt(doc, position).fontWeight() >= QFont::Bold;
    }
};

// --- Clicks on the toggles ---------------------------------------------------

struct ClickCase
{
    const char *name;
    std::vector<QString> before; // clicked first, on the same selection
    QString clicked;
    Color color; // of the selected word afterwards
    bool bold;
    // Paragraph alignment as selectionAlignment() reports it: the table uses 0 where no alignment
    // toggle was clicked, 1 for left, 2 for centre and 3 for right.
    int alignment;
    // The complete set expected pressed afterwards; NoColor belongs in it whenever the word ends
    // in the default colour.
    std::set<QString> pressed;
};

// For example, in "markup colour off again" Color2 is clicked twice on the same word, so the word
// returns to FontColor and only NoColor stays pressed.
const ClickCase kClicks[] = {
    {"markup colour on", {}, u"Edit_Color2_Btn"_s, Markup2, false, 0, {u"Edit_Color2_Btn"_s}},
    {"markup colour off again", {u"Edit_Color2_Btn"_s}, u"Edit_Color2_Btn"_s, FontColor, false, 0,
        {u"Edit_NoColor_Btn"_s}},
    {"another markup colour replaces it", {u"Edit_Color1_Btn"_s}, u"Edit_Color4_Btn"_s, Markup4, false, 0,
        {u"Edit_Color4_Btn"_s}},
    {"default colour after a markup colour", {u"Edit_Color3_Btn"_s}, u"Edit_NoColor_Btn"_s, FontColor, false,
        0, {u"Edit_NoColor_Btn"_s}},
    {"pressed default colour stays pressed", {}, u"Edit_NoColor_Btn"_s, FontColor, false, 0,
        {u"Edit_NoColor_Btn"_s}},
    {"centre on left-aligned text", {u"Edit_AlignLeft_Btn"_s}, u"Edit_AlignCenter_Btn"_s, FontColor, false, 2,
        {u"Edit_AlignCenter_Btn"_s, u"Edit_NoColor_Btn"_s}},
    {"pressed left alignment cannot be switched off", {u"Edit_AlignLeft_Btn"_s}, u"Edit_AlignLeft_Btn"_s,
        FontColor, false, 1, {u"Edit_AlignLeft_Btn"_s, u"Edit_NoColor_Btn"_s}},
    {"right alignment", {}, u"Edit_AlignRight_Btn"_s, FontColor, false, 3,
        {u"Edit_AlignRight_Btn"_s, u"Edit_NoColor_Btn"_s}},
    {"bold on plain text", {}, u"Edit_Bold_Btn"_s, FontColor, true, 0,
        {u"Edit_Bold_Btn"_s, u"Edit_NoColor_Btn"_s}},
    {"bold on bold text removes it", {u"Edit_Bold_Btn"_s}, u"Edit_Bold_Btn"_s, FontColor, false, 0,
        {u"Edit_NoColor_Btn"_s}},
    {"styles are independent", {u"Edit_Bold_Btn"_s, u"Edit_Color1_Btn"_s}, u"Edit_Italic_Btn"_s, Markup1, true,
        0, {u"Edit_Bold_Btn"_s, u"Edit_Italic_Btn"_s, u"Edit_Color1_Btn"_s}},
    {"underline", {}, u"Edit_Underline_Btn"_s, FontColor, false, 0,
        {u"Edit_Underline_Btn"_s, u"Edit_NoColor_Btn"_s}},
};

TEST_F(TogglesTest, EachClickActsOnTheSelectionMarksTheScriptChangedAndShowsTheResult)
{
    for (const ClickCase &c : kClicks) {
        SCOPED_TRACE(c.name);
        // An emoji before the word: positions count as the field counts them.
        loadedScript(u"one \U0001F600 two three"_s);
        // "one " takes positions 0 to 3, the emoji (a surrogate pair) takes 4 and 5, and the blank
        // takes 6, so the word starts at 7 and three presses select its letters.
        const int word = 7; // "two"
        selectByKeys(word, 3);
        ASSERT_EQ(field()->selectedText(), u"two"_s);
        for (const QString &first : c.before)
            click(first);
        // The flag is cleared after the preparatory clicks, so the check below sees only the click
        // under test.
        CV_EditFieldDirty = false;

        click(c.clicked);

        EXPECT_TRUE(CV_EditFieldDirty) << "every click marks the script changed";
        EXPECT_EQ(field()->selectedText(), u"two"_s) << "the selection stays";
        const QTextDocument &doc = *field()->document();
        for (int i = word; i < word + 3; ++i) {
            EXPECT_EQ(colorAt(doc, i), c.color) << i;
            EXPECT_EQ(boldAt(doc, i), c.bold) << i;
        }
        // Position 0, the "o" of "one", lies outside the selection and must keep the default
        // colour and weight.
        EXPECT_EQ(colorAt(doc, 0), FontColor) << "outside the selection nothing changes";
        EXPECT_FALSE(boldAt(doc, 0));
        EXPECT_EQ(field()->selectionAlignment(), c.alignment);
        EXPECT_EQ(pressed(), c.pressed);
        EXPECT_EQ(RE3_Edit::instance().focusWidget(), field()) << "the toggles take no focus";
    }
}

TEST_F(TogglesTest, ClickWithACaretChangesNoTextButMarksTheScriptChanged)
{
    loadedScript(u"Hello"_s);
    for (const QString &name : Toggles) {
        SCOPED_TRACE(name.toStdString());
        // A caret at 2 in "Hello" with nothing selected: each toggle must still set the dirty flag
        // while leaving the text as it was.
        selectByKeys(2, 0);
        CV_EditFieldDirty = false;
        click(name);
        EXPECT_TRUE(CV_EditFieldDirty);
        EXPECT_EQ(field()->text(), u"Hello"_s);
    }
    // A script changed only by a toggle asks before it is left.
    selectByKeys(2, 0);
    // The flag is already set by the loop; this click sets it again, so EditFunctionNew finds a
    // script whose only change came from a toggle.
    click(u"Edit_AlignLeft_Btn"_s);
    FUNCTIONS::EditFunctionNew(); // the queue answers Cancel
    // Exactly one confirmation is asked, and after Cancel the field keeps its text.
    EXPECT_EQ(m_dialogs->confirmations.size(), 1);
    EXPECT_EQ(field()->text(), u"Hello"_s);
}

TEST_F(TogglesTest, SwatchesAreTheirButtonsSizeInOneColour)
{
    // The expected fill of each swatch; NoColor shows the default text colour.
    const std::pair<QString, Color> swatches[] = {{u"Edit_Color1_Btn"_s, Markup1},
        {u"Edit_Color2_Btn"_s, Markup2}, {u"Edit_Color3_Btn"_s, Markup3}, {u"Edit_Color4_Btn"_s, Markup4},
        {u"Edit_NoColor_Btn"_s, FontColor}};
    for (const auto &[name, color] : swatches) {
        SCOPED_TRACE(name.toStdString());
        const PicturePtr icon = toggle(name)->iconPicture();
        ASSERT_TRUE(icon);
        ASSERT_EQ(icon->width(), 30);
        ASSERT_EQ(icon->height(), 30);
        // Every one of the 900 pixels is compared, so a border or a shaded edge fails the check.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(icon->pixel(x, y), color) << x << "," << y;
        EXPECT_EQ(toggle(name)->cursor().shape(), Qt::PointingHandCursor);
    }
}

// A fresh editor's field shows the prompt style at once, not the design's Arial 100 in black.
TEST_F(TogglesTest, TheFieldOpensInThePromptStyle)
{
    StyledTextField *edit = field();
    EXPECT_EQ(edit->fieldFontName(), u"DejaVu Sans"_s);
    EXPECT_EQ(edit->fieldFontSize(), 24);
    EXPECT_EQ(edit->fieldTextColor(), FontColor);
    EXPECT_EQ(edit->fieldBackgroundColor(), VARS::CV_BGColor);
}

// --- The toggles follow the selection ---------------------------------------

// "plain BOLD red centre" with styles set through the toggles: "BOLD" bold,
// "red" in markup colour 1, the second paragraph centred and in colour 3.
struct FeedbackCase
{
    const char *name;
    int start;
    int length;
    std::set<QString> pressed;
};

// Positions in "plain BOLD red\ncentre": "plain" is 0–4, "BOLD" 6–9, "red" 11–13, the break 14 and
// "centre" 15–20. The "across colours" case selects 12 to 16; its first character is in colour 1,
// so only Color1 is pressed.
const FeedbackCase kFeedback[] = {
    {"plain text", 0, 5, {u"Edit_NoColor_Btn"_s}},
    {"bold text", 6, 4, {u"Edit_Bold_Btn"_s, u"Edit_NoColor_Btn"_s}},
    {"caret inside bold text", 8, 0, {u"Edit_Bold_Btn"_s, u"Edit_NoColor_Btn"_s}},
    {"across plain and bold: not wholly bold", 3, 5, {u"Edit_NoColor_Btn"_s}},
    {"across bold and plain", 7, 5, {u"Edit_NoColor_Btn"_s}},
    {"markup colour", 11, 3, {u"Edit_Color1_Btn"_s}},
    {"across colours: the first character's", 12, 5, {u"Edit_Color1_Btn"_s}},
    {"bold, centred, colour 3", 15, 6, {u"Edit_Bold_Btn"_s, u"Edit_AlignCenter_Btn"_s, u"Edit_Color3_Btn"_s}},
};

TEST_F(TogglesTest, TogglesShowTheStyleAlignmentAndColourAtTheSelection)
{
    loadedScript(u"plain BOLD red\ncentre"_s);
    selectByKeys(6, 4);
    click(u"Edit_Bold_Btn"_s);
    selectByKeys(11, 3);
    click(u"Edit_Color1_Btn"_s);
    selectByKeys(15, 6);
    click(u"Edit_Bold_Btn"_s);
    click(u"Edit_Color3_Btn"_s);
    click(u"Edit_AlignCenter_Btn"_s);
    // Cleared after the setup clicks, so the final check sees only the selection changes.
    CV_EditFieldDirty = false;

    for (const FeedbackCase &c : kFeedback) {
        SCOPED_TRACE(c.name);
        selectByKeys(c.start, c.length);
        EXPECT_EQ(pressed(), c.pressed);
    }
    EXPECT_FALSE(CV_EditFieldDirty) << "a selection change never marks the script changed";
}

TEST_F(TogglesTest, MovingTheCaretFromBoldToPlainReleasesOnlyBold)
{
    loadedScript(u"BOLD plain"_s);
    selectByKeys(0, 4);
    click(u"Edit_Bold_Btn"_s);
    // The caret at 3 is inside "BOLD"; the three Right presses move it to 4, 5 and 6, past the
    // blank and into "plain".
    selectByKeys(3, 0);
    ASSERT_EQ(pressed(), (std::set<QString> {u"Edit_Bold_Btn"_s, u"Edit_NoColor_Btn"_s}));
    int changes = 0;
    // The counter is connected only once the starting state is reached and counts toggled signals
    // from all eleven toggles; the button as context ties each connection to its lifetime.
    for (const QString &name : Toggles)
        QObject::connect(toggle(name), &QAbstractButton::toggled, toggle(name), [&changes] { ++changes; });
    QTest::keyClick(field(), Qt::Key_Right);
    QTest::keyClick(field(), Qt::Key_Right);
    QTest::keyClick(field(), Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_EQ(pressed(), std::set<QString> {u"Edit_NoColor_Btn"_s});
    EXPECT_EQ(changes, 1) << "only the toggle whose condition changed is written";
}

TEST_F(TogglesTest, CoincidingOrRedefinedColoursPressEveryMatchOrNone)
{
    loadedScript(u"one two"_s);
    selectByKeys(0, 3);
    click(u"Edit_Color4_Btn"_s);
    selectByKeys(4, 3);
    click(u"Edit_Color2_Btn"_s);

    // Redefining colour 4 as the default text colour leaves "one" in a colour no toggle now
    // matches, while "two" still matches colour 2.
    VARS::CV_MarkupColor4 = FontColor;
    selectByKeys(1, 1);
    EXPECT_EQ(pressed(), std::set<QString> {}) << "a colour that is none of the five";
    selectByKeys(3, 0);
    EXPECT_EQ(pressed(), std::set<QString> {}) << "the caret after 'one' takes its colour";
    selectByKeys(5, 1);
    EXPECT_EQ(pressed(), std::set<QString> {u"Edit_Color2_Btn"_s});

    // Plain text in the default colour now matches both NoColor and the redefined colour 4, so
    // both are pressed.
    loadedScript(u"plain"_s);
    selectByKeys(0, 5);
    EXPECT_EQ(pressed(), (std::set<QString> {u"Edit_Color4_Btn"_s, u"Edit_NoColor_Btn"_s}));
}

TEST_F(TogglesTest, SelectingGivesTheSelectionThePromptFontAndSize)
{
    loadedScript(u"Some words here"_s);
    // Another font and size, as pasted text from elsewhere has before the paste normalises it.
    QTextCursor other(field()->document());
    // Positions 5 to 9 are "words"; they get a foreign family and a 12-pixel size directly through
    // a cursor, bypassing the toggles.
    other.setPosition(5);
    other.setPosition(10, QTextCursor::KeepAnchor);
    QTextCharFormat foreign;
    foreign.setFontFamilies({u"Liberation Serif"_s});
    foreign.setProperty(QTextFormat::FontPixelSize, 12);
    other.mergeCharFormat(foreign);
    CV_EditFieldDirty = false;

    // A double click selects the word at once.
    field()->setSelectionStart(0);
    field()->setSelectionLength(0);
    QTextCursor inWord(field()->document());
    inWord.setPosition(7);
    // The double click lands at the centre of the caret rectangle for position 7, inside "words".
    QTest::mouseDClick(field()->viewport(), Qt::LeftButton, {}, field()->cursorRect(inWord).center());
    QApplication::processEvents();
    ASSERT_EQ(field()->selectedText(), u"words"_s);

    const QTextDocument &doc = *field()->document();
    for (int i = 5; i < 10; ++i) {
        const QFont font = fontAt(doc, i);
        EXPECT_EQ(font.family(), VARS::CV_FontName) << i;
        EXPECT_EQ(font.pixelSize(), VARS::CV_FontSize) << i;
    }
    // Normalising the font on selection does not count as a change to the script.
    EXPECT_FALSE(CV_EditFieldDirty);

    // Text already in the prompt font and size: selecting it writes nothing.
    int writes = 0;
    // contentsChange counts writes to the document; positions 0 to 9 are already normalised, so no
    // writes are expected.
    QObject::connect(field()->document(), &QTextDocument::contentsChange, field(), [&writes] { ++writes; });
    selectByKeys(0, 10);
    EXPECT_EQ(writes, 0);
}

// --- Saved, reloaded and prompted --------------------------------------------

TEST_F(TogglesTest, ToggledRunsSurviveSaveAndReloadAndShowOnTheSlide)
{
    VARS::CV_FontSize = 40;
    const QString path = loadedScript(u"plain RED"_s, u"a.rtf"_s);
    // Positions 6 to 8 are "RED"; they are made bold and colour 1, and Ctrl+S must then save the
    // script and clear the dirty flag.
    selectByKeys(6, 3);
    click(u"Edit_Bold_Btn"_s);
    click(u"Edit_Color1_Btn"_s);
    QTest::keyClick(field(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_FALSE(CV_EditFieldDirty);

    QTextDocument saved;
    // Reading the saved file into a separate document checks that the text itself was written
    // unchanged.
    ASSERT_TRUE(loadStyledText(path, saved));
    EXPECT_EQ(saved.toPlainText(), u"plain RED"_s);

    // LoadScript reloads from the file on the chosen row, so the checks below see what was saved
    // rather than the live document.
    FUNCTIONS::LoadScript();
    const QTextDocument &doc = *field()->document();
    for (int i = 0; i < 9; ++i) {
        const bool run = i >= 6;
        EXPECT_EQ(boldAt(doc, i), run) << i;
        EXPECT_EQ(colorAt(doc, i), run ? Markup1 : FontColor) << i;
    }

    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    ASSERT_GE(VARS::CV_Prompt_Slides.size(), 1u);
    const PicturePtr first = VARS::CV_Prompt_Slides.front();
    const Picture &slide = *first;
    // The run's colour is on the slide, right of the plain word, which is in the text colour.
    int red = 0;
    int white = 0;
    int firstRed = slide.width();
    int lastWhite = -1;
    for (int y = 0; y < slide.height(); ++y) {
        for (int x = 0; x < slide.width(); ++x) {
            const Color pixel = slide.pixel(x, y);
            if (pixel == Markup1) {
                ++red;
                firstRed = std::min(firstRed, x);
            } else if (pixel == FontColor) {
                ++white;
                lastWhite = std::max(lastWhite, x);
            }
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(white, 50);
    // Every text-coloured pixel lies left of every run pixel, so "plain" is drawn before "RED" on
    // the same slide.
    EXPECT_LT(lastWhite, firstRed);
    // The rendered slides are cleared so they do not outlive this test.
    FUNCTIONS::ClearSlides();
}

// --- Paragraph and sentence selection ----------------------------------------

struct UnitCase
{
    const char *name;
    QString text;
    QString button;
    int start;
    int length;
    // The selection expected after the click, in field positions.
    int wantStart;
    int wantLength;
};

const QString Paragraph = u"Edit_SelectParagraph"_s;
const QString Sentence = u"Edit_SelectSentence_Btn"_s;
// "Hi." covers 0–2, " How are you?" 3–15 and " Fine" 16–20.
const QString HowAreYou = u"Hi. How are you? Fine"_s;

// Worked examples: in "One\nTwo\nThree" a caret at 5 selects "Two\n", start 4 and length 4 with
// the break included. In "It costs 3.5 dollars." the stop at 10 ends a sentence, leaving "5
// dollars." from 11 with length 10. In "Wait..." a caret at 5 selects only the stop at 5. In the
// emoji sentence the stop at 5 ends "Hi", so the unit runs from 6 to the stop at 18.
const UnitCase kUnits[] = {
    {"paragraph in the middle", u"One\nTwo\nThree"_s, Paragraph, 5, 0, 4, 4},
    {"last paragraph, no break after it", u"One\nTwo\nThree"_s, Paragraph, 10, 0, 8, 5},
    {"empty line: its own break", u"One\n\nTwo"_s, Paragraph, 4, 0, 4, 1},
    {"caret at the start", u"One\nTwo"_s, Paragraph, 0, 0, 0, 4},
    {"a selection is replaced by the unit of its start", u"One\nTwo\nThree"_s, Paragraph, 1, 9, 0, 4},
    {"sentence with its leading blank", HowAreYou, Sentence, 9, 0, 3, 13},
    {"caret right after a full stop", HowAreYou, Sentence, 3, 0, 3, 13},
    {"caret before the full stop", HowAreYou, Sentence, 2, 0, 0, 3},
    {"last sentence to the end", HowAreYou, Sentence, 19, 0, 16, 5},
    {"every full stop ends a sentence", u"It costs 3.5 dollars."_s, Sentence, 15, 0, 11, 10},
    {"a row of delimiters", u"Wait..."_s, Sentence, 5, 0, 5, 1},
    {"a line break ends a sentence", u"No stop\nhere"_s, Sentence, 2, 0, 0, 8},
    {"empty text", QString(), Sentence, 0, 0, 0, 0},
    {"caret at the end after a delimiter", u"Done."_s, Sentence, 5, 0, 5, 0},
    {"caret at the end without a delimiter", u"Go on"_s, Sentence, 5, 0, 0, 5},
    // The emoji are two positions each, as the field counts them.
    {"emoji before and in the sentence", u"Hi \U0001F600. Next \U0001F44B one. End"_s, Sentence, 9, 0, 6, 13},
    {"emoji paragraph", u"\U0001F600\n\U0001F44B x\nend"_s, Paragraph, 6, 0, 3, 5},
};

TEST_F(TogglesTest, ParagraphAndSentenceSelection)
{
    for (const UnitCase &c : kUnits) {
        SCOPED_TRACE(c.name);
        loadedScript(c.text);
        field()->setSelectionStart(c.start);
        field()->setSelectionLength(c.length);
        // Selecting a unit must neither mark the script changed nor alter its text.
        CV_EditFieldDirty = false;
        click(c.button);
        EXPECT_EQ(field()->selectionStart(), c.wantStart);
        EXPECT_EQ(field()->selectionLength(), c.wantLength);
        EXPECT_EQ(field()->text(), c.text);
        EXPECT_FALSE(CV_EditFieldDirty);
    }
}

TEST_F(TogglesTest, CarriageReturnsOfALoadedFileEndParagraphs)
{
    // The "\r" breaks give the same result as the "\n" case: a caret at 5 selects "Two" and its
    // break, from 4 with length 4.
    loadedScript(u"One\rTwo\rThree"_s);
    field()->setSelectionStart(5);
    click(Paragraph);
    EXPECT_EQ(field()->selectionStart(), 4);
    EXPECT_EQ(field()->selectionLength(), 4);
}

TEST_F(TogglesTest, UnitSelectionKeepsTheFirstVisibleLine)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << u"Line %1 of the script. Another sentence."_s.arg(i);
    loadedScript(lines.join(u'\n'));
    for (const QString &button : {Paragraph, Sentence}) {
        SCOPED_TRACE(button.toStdString());
        field()->setFirstVisibleLine(20);
        QApplication::processEvents();
        ASSERT_EQ(field()->firstVisibleLine(), 20);
        // The caret far below the view.
        field()->setSelectionStart(field()->lineStart(field()->lastLine()) + 3);
        field()->setSelectionLength(0);
        field()->setFirstVisibleLine(20);
        click(button);
        EXPECT_GT(field()->selectionLength(), 0);
        EXPECT_EQ(field()->firstVisibleLine(), 20);
    }
}

} // namespace
