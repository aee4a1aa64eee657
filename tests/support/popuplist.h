#pragma once
// A pop-up menu's open list, as the mouse meets it.

class QAbstractItemView;

namespace PopupList {

// True once the open list takes a click on an item. Qt ignores a button
// release on the list until a double click on the menu that opened it is no
// longer possible, and learns that from a timer only the event loop runs: a
// fixed wait may end before the loop has run it on a busy machine.
bool takesAClick(const QAbstractItemView *list);

} // namespace PopupList
