#include "popuplist.h"

#include <QAbstractItemView>
#include <QtWidgets/private/qcombobox_p.h>

namespace PopupList {

bool takesAClick(const QAbstractItemView *list)
{
    // The list stands in a container of Qt's own, which holds that timer.
    const auto *container = qobject_cast<const QComboBoxPrivateContainer *>(list->parentWidget());
    return list->isVisible() && container && !container->blockMouseReleaseTimer.isActive();
}

} // namespace PopupList
