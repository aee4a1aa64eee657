/*
 * Creates the shared ALL file type at start-up and drops this module's reference to it at release.
 */
#include "core/filetypes.h"

using namespace Qt::StringLiterals;

namespace FileTypes {

void initialise()
{
    pALL = std::make_shared<Dialogs::FileType>(Dialogs::FileType {u"ALL"_s, {}});
}

void release()
{
    pALL.reset();
}

} // namespace FileTypes
