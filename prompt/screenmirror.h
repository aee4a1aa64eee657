#pragma once

#include "core/conversions.h"
#include "core/vars.h"

// Which mirror settings apply on a prompt screen. Screen 1 shows the
// operator's unmirrored copy in dual-screen mode, so the settings apply to it
// only in single-screen mode; screen 2 always follows them.
struct ScreenMirror
{
    bool h = false;
    bool v = false;

    static ScreenMirror screen1()
    {
        return {!VARS::CV_DualScreen && VARS::CV_MirrorH, !VARS::CV_DualScreen && VARS::CV_MirrorV};
    }
    static ScreenMirror screen2() { return {VARS::CV_MirrorH, VARS::CV_MirrorV}; }
};
