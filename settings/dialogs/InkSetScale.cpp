/*
 * Builds a row of text labels inside one label so that each stands centred under a slider
 * position, using the style's own handle geometry rather than an even division of the width.
 */
#include "dialogs/InkSetScale.h"

#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace tq::dialogs {

void PlaceScaleMarks(QLabel* scale, const QSlider* slider, const QStringList& marks)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    // The handle's centre travels the slider's width less one handle length.
    const int handle = slider->style()->pixelMetric(QStyle::PM_SliderLength, &option, slider);
    const int span = slider->width() - handle;
    // An empty list skips the division by its size. Marks are at least 24 pixels wide.
    const int markWidth = marks.isEmpty() ? 0 : std::max(24, scale->width() / int(marks.size()) + 8);
    QFont small = scale->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    for (int i = 0; i < marks.size(); ++i) {
        const int value = slider->minimum() + i;
        // With range 0 to 10, width 210 and handle 10, value 3 lies 5 + 60 = 65 pixels from the
        // slider's left edge.
        const int centre = slider->x() - scale->x() + handle / 2 +
                           QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value, span);
        auto* mark = new QLabel(marks[i], scale);
        mark->setFont(small);
        mark->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        mark->setGeometry(centre - markWidth / 2, 0, markWidth, scale->height());
    }
}

} // namespace tq::dialogs
