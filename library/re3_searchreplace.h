#pragma once

#include "platform/window.h"

#include <cstddef>

class TextField;

// The "Search/Replace" window: a search term and a replacement, Find Next,
// Replace All, Close and five swatches that colour every instance of the term.
// Built hidden; the editor's search command places and shows it. Close hides
// it and keeps both texts; the close box ends it.
class RE3_SearchReplace : public Window
{
    Q_OBJECT

public:
    RE3_SearchReplace();

    // The one window, built hidden when none exists.
    static RE3_SearchReplace &instance();
    static RE3_SearchReplace *existing();

    TextField *CV_Edit_SearchField() const { return m_searchField; }
    TextField *CV_Edit_ReplaceField() const { return m_replaceField; }

protected:
    void Event_Open() override;

private:
    void Layout();
    void CreateControls();

    bool CV_Edit_SearchField_KeyDown(const QString &key);
    void CV_Edit_SearchButton_Action();
    void CV_Edit_ReplaceAllButton_Action();
    void CV_Edit_SearchCloselButton_Action();
    // SR_NoColorize_Btn (0) and SR_Colorize1_Btn to SR_Colorize4_Btn (1 to 4).
    void SR_Colorize_Btn_Action(size_t swatch);

    TextField *m_searchField = nullptr;
    TextField *m_replaceField = nullptr;
};
