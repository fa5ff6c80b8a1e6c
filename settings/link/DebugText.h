#pragma once
// Debug lines of the settings program, whose texts are QStrings.
#include "debug/Debug.h"

#include <QString>

namespace tq::link {

inline void debugLine(const QString& text)
{
    tq::debug::line(text.toStdString());
}

} // namespace tq::link
