#pragma once
// What several benchmark programs share: the settings of a first run, the
// road from the Start button to the editor, and the process's memory figures.

#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "editor/editorfunctions.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace BenchSupport {

// The settings of a first run (the defaults the Open event reads), in a
// folder of their own, without display-mode switches.
inline void useDefaultSettings(const QTemporaryDir &config)
{
    using namespace VARS;
    using namespace Qt::StringLiterals;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    XMLPreferences::release();
    XMLPreferences::InitPrefFile(u"Reruri3.pref"_s);
    VARS::initialise();
    CV_FontName = u"Arial"_s;
    CV_FontSize = 100;
    CV_FontColor = Color::RGB(255, 255, 255);
    CV_BGColor = Color::RGB(0, 0, 255);
    CV_Margin = 0;
    CV_Spacing = 1.0;
    CV_Leading = 0;
    CV_Pointer = 1;
    CV_JumpDelay = 1;
    CV_JumpIncrement = 1.0;
    CV_ShowProgressIndicator = true;
    CV_ShowSpeedIndicator = true;
    CV_FormerJumpY = -1;
    CV_PromptPoint = -1;
    CV_FullScreen = true;
    CV_DualScreen = false;
    CV_AutoResolution = false;
}

// What the Start button does once the screens are assigned.
inline void startButton()
{
    RE3_Edit::instance().close();
    FUNCTIONS::LoadScript();
    FUNCTIONS::ShowEdit();
    QApplication::processEvents();
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in bytes; 0 where there is none.
inline double statusBytes(const char *key)
{
    double bytes = 0;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t keyLength = std::strlen(key);
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
                bytes = std::atof(line + keyLength + 1) * 1024.0;
                break;
            }
        }
        std::fclose(status);
    }
    return bytes;
}

// Starts a new high-water mark of the resident memory at what is resident now;
// false where the system does not allow it (the mark then covers the whole run).
inline bool resetPeakMemory()
{
    std::FILE *refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

} // namespace BenchSupport
