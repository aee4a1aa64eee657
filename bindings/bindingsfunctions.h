#pragma once

#include <QtGlobal>

// Routines of the input bindings that the rest of the program calls.
namespace FUNCTIONS {

// The highest Mac key code held down right now, -1 when none; probes the key
// state from 127 down, yielding between probes.
qint32 GetKeyCode();

// Reads the key bindings of the prompt actions (all but Exit, which is fixed)
// from the settings into CONTROLS and captions the bindings window's key buttons;
// the first call builds that window, hidden.
void LoadControlKeys();
// Stores the ten key bindings and rewrites the settings file.
void SaveControlKeys();

// Reads the mouse bindings from the settings into CONTROLS and the bindings
// window's pop-ups.
void LoadMouseControls();
// Copies the pop-ups into CONTROLS, stores them and rewrites the settings file;
// does nothing while the pop-ups are being filled.
void SaveMouseControls();

// One mouse input drives one action: every other pop-up that shows `value`
// falls back to None (None itself conflicts with nothing).
void NonDuplicateMouseControl(qint32 action, qint32 value);

} // namespace FUNCTIONS
