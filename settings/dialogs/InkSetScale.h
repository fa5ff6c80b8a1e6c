#pragma once
// The scale under a slider of the ink dialogs: one mark per slider position, centred under
// the position's tick, drawn inside the scale label.
#include <QStringList>

class QLabel;
class QSlider;

namespace tq::dialogs {

// Fills scale (placed under slider, as wide as it) with marks[i] under position minimum + i.
void PlaceScaleMarks(QLabel* scale, const QSlider* slider, const QStringList& marks);

} // namespace tq::dialogs
