#pragma once

#include "platform/dialogs.h"

#include <memory>

// The program's file types. "ALL", with every filter empty, matches any file:
// the control panel accepts dropped files of this type.
namespace FileTypes {

inline std::shared_ptr<Dialogs::FileType> pALL;

void initialise();
void release();

} // namespace FileTypes
