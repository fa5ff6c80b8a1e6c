#pragma once
// The face the forms are laid out for: Tahoma 8 pt where it is installed, elsewhere a face of
// about its width. The lists, labels and buttons of the forms are sized for it; a wider
// default face pushes their texts out of them.
#include <QFont>

namespace tq::dialogs {

QFont FormFont();

} // namespace tq::dialogs
