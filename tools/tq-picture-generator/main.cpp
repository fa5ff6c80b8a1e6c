// Draws the pictures of the settings program: menu and page icons (46 x 38), ink level
// pictures, action pictures and guide steps (346 x 194). Run at build time:
//     tq-picture-generator <names file> <output folder>
// Each name of the names file becomes <output folder>/<name>.png; a name the generator cannot
// draw is an error, so a picture added to the list without a drawing fails the build.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Turns a list of picture names into PNG files by looking each lower-cased name up in four tables:
// icons, ink levels, guide steps and actions. Each drawing is a function that gets a QPainter and
// works in fixed units, 46 x 38 or 346 x 194, and render supplies the painter and the scale, so
// the same code serves both sizes. The helpers pass state on through the painter: a helper leaves
// its last pen, brush and font set, so a caller has to set its own again before the next shape.
// Icons are drawn over a coloured tile. Guide steps and action pictures share one printer drawing,
// which a Scene value puts into the wanted state.
constexpr int kIconWidth = 46;
constexpr int kIconHeight = 38;
constexpr int kGuideWidth = 346;
constexpr int kGuideHeight = 194;

// Tile colours by family: settings blue, maintenance teal, advanced amber, direct slate.
struct Family {
    // The tile's gradient runs from this colour at the top edge to the one below at the bottom
    // edge; the tile's outline is a darker shade of the bottom colour.
    QColor top;
    QColor bottom;
};
const Family kBase{QColor(0x4d, 0x95, 0xde), QColor(0x23, 0x62, 0xad)};
const Family kInk{QColor(0x2f, 0xb3, 0xa6), QColor(0x0f, 0x77, 0x70)};
const Family kAdvanced{QColor(0xf2, 0xa6, 0x3b), QColor(0xc9, 0x6a, 0x10)};
const Family kDirect{QColor(0x6b, 0x7a, 0x8f), QColor(0x3a, 0x46, 0x57)};

const QColor kInkBlue(0x1f, 0x4e, 0x9a);
const QColor kArrow(0xf0, 0x7d, 0x1a);
const QColor kOutline(0x44, 0x4c, 0x58);

using Pictogram = std::function<void(QPainter&)>;

// Round caps reach half the pen width past both ends of a line, so a stroke of width 4 covers 2
// units more at each end than its coordinates say. Strokes near the tile's edge need that room.
QPen whitePen(qreal width)
{
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawTile(QPainter& p, const Family& family)
{
    QLinearGradient g(0, 0, 0, kIconHeight);
    g.setColorAt(0, family.top);
    g.setColorAt(1, family.bottom);
    p.setPen(QPen(family.bottom.darker(130), 1));
    p.setBrush(g);
    // The half-unit inset centres the one-unit outline on 0.5 and 45.5, so it covers exactly units
    // 0 to 1 and 45 to 46. On whole coordinates it would be blurred over two pixels and half cut
    // off at the image's edge.
    p.drawRoundedRect(QRectF(0.5, 0.5, kIconWidth - 1, kIconHeight - 1), 6, 6);
    // A soft highlight on the upper half keeps the tiles from looking flat.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 38));
    // With a height of 38 this runs from y 2 to y 19, the middle of the tile, and stays inside the
    // outline.
    p.drawRoundedRect(QRectF(2, 2, kIconWidth - 4, kIconHeight / 2.0 - 2), 5, 5);
}

// A sheet of paper with a folded corner.
void sheet(QPainter& p, const QRectF& r, bool filled = true)
{
    // The fold follows the shorter side so that narrow sheets keep their proportions: a 14 x 17
    // sheet loses a corner of 3.92 units. The corner is just cut off, with no crease line drawn.
    const qreal fold = std::min(r.width(), r.height()) * 0.28;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(whitePen(1.6));
    p.setBrush(filled ? QColor(255, 255, 255, 60) : Qt::NoBrush);
    p.drawPath(path);
}

// Draws a filled triangle whose point is at tip and which points along angleDeg. As y grows
// downwards, 0 is right, 90 is down and angles grow clockwise. With tip (38, 13), angle 0 and size
// 5 the back corners are (33, 16) and (33, 10).
void arrowHead(QPainter& p, QPointF tip, qreal angleDeg, qreal size)
{
    const qreal a = angleDeg * M_PI / 180.0;
    const QPointF back(tip.x() - size * std::cos(a), tip.y() - size * std::sin(a));
    const QPointF side(-std::sin(a) * size * 0.6, std::cos(a) * size * 0.6);
    QPolygonF head{tip, back + side, back - side};
    // The head takes the colour of the current pen, so the pen must be set before the call. The
    // brush stays solid afterwards, and a caller that next draws an unfilled closed shape has to
    // reset it.
    p.setBrush(p.pen().color());
    p.drawPolygon(head);
}

void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2)
{
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// A line with an arrow head at its end (and optionally at its start).
void arrow(QPainter& p, QPointF from, QPointF to, qreal size, bool both = false)
{
    p.drawLine(from, to);
    // Both coordinates keep the screen's downward y, which matches the angles arrowHead expects:
    // from (21, 17) to (21, 28) gives 90, a head pointing down. The head at the start is the same
    // angle turned by 180.
    const qreal angle = std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / M_PI;
    arrowHead(p, to, angle, size);
    if (both)
        arrowHead(p, from, angle + 180.0, size);
}

// Centres s in r. The painter's pen is left at the text colour with its default width and the font
// stays changed, so lines drawn after a text need their pen set again.
void text(QPainter& p, const QRectF& r, const QString& s, int pixelSize, bool bold = true, QColor color = Qt::white)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // A size in pixels counts in the painter's units, so the letters grow with the drawing at
    // scale 2 or in an enlarged tile. A size in points would also depend on the resolution of the
    // device.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, s);
}

void gear(QPainter& p, QPointF c, qreal outer, qreal inner, int teeth)
{
    QPainterPath path;
    // Four points make one tooth: two on the outer radius for its top, then two on the inner
    // radius for the gap. Eight teeth give 32 points, 11.25 degrees apart.
    const int points = teeth * 4;
    for (int i = 0; i < points; ++i) {
        const qreal a = 2 * M_PI * i / points;
        const qreal r = (i % 4 < 2) ? outer : inner;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        // The first point has to start the outline; a lineTo there would draw a stray edge from
        // the origin.
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    // The hub is part of the same path, and the path's default odd-even filling leaves it open as
    // a hole, through which the tile shows.
    path.addEllipse(c, inner * 0.42, inner * 0.42);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// The outline starts at the tip, goes down the right side, round the bottom and up the left side.
// The lowest point is h below the tip: tip (20, 5) with h 28 gives a radius of 9.33, a centre at y
// 23.67 and a bottom at y 33.
QPainterPath dropPath(QPointF tip, qreal h)
{
    // A drop: pointed top, round bottom of radius h/3.
    const qreal r = h / 3.0;
    const QPointF c(tip.x(), tip.y() + h - r);
    QPainterPath path;
    path.moveTo(tip);
    path.cubicTo(QPointF(tip.x() + r * 0.3, tip.y() + h * 0.3), QPointF(c.x() + r, c.y() - r * 0.6),
                 QPointF(c.x() + r, c.y()));
    // The arc starts at the circle's rightmost point, where the curve before it ended, so no
    // joining line appears. A negative sweep runs clockwise, which takes it through the bottom to
    // the leftmost point.
    path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0, -180);
    // Mirror image of the first curve about the vertical through the tip; changing the control
    // points of one without the other makes the drop lopsided.
    path.cubicTo(QPointF(c.x() - r, c.y() - r * 0.6), QPointF(tip.x() - r * 0.3, tip.y() + h * 0.3), tip);
    return path;
}

void drop(QPainter& p, QPointF tip, qreal h, QColor fill = Qt::white)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(dropPath(tip, h));
}

void sparkle(QPainter& p, QPointF c, qreal r)
{
    p.setPen(whitePen(1.4));
    line(p, c.x() - r, c.y(), c.x() + r, c.y());
    line(p, c.x(), c.y() - r, c.x(), c.y() + r);
    // The diagonal rays are shorter as well as thinner: with r 6 they go 3.3 units along each
    // axis, a length of about 4.7 against 6 for the upright ones.
    const qreal d = r * 0.55;
    p.setPen(whitePen(1.0));
    line(p, c.x() - d, c.y() - d, c.x() + d, c.y() + d);
    line(p, c.x() - d, c.y() + d, c.x() + d, c.y() - d);
}

// Print head seen from the front: a block with nozzles below.
void printHead(QPainter& p, const QRectF& r)
{
    p.setPen(whitePen(1.6));
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The width less 2 units at each side is shared by four nozzles. On a head 18 wide the pitch
    // is 3.5, so they start 2.5, 6, 9.5 and 13 units from the left edge. They hang 3 units below
    // r, which the caller must leave free.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(r.left() + 2 + i * (r.width() - 4) / 4.0 + 0.5, r.bottom(), 2, 3));
}

void inkBox(QPainter& p, const QRectF& r, qreal level, QColor ink)
{
    p.setPen(whitePen(1.6));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(r, 2.5, 2.5);
    if (level > 0) {
        // The fill keeps 1.5 units clear of the outline on all sides: in a box 24 high, level 0.65
        // fills 13.65 of the usable 21 units. At level 0 this block is skipped, so no sliver of
        // ink is left.
        const qreal h = (r.height() - 3) * level;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(r.left() + 1.5, r.bottom() - 1.5 - h, r.width() - 3, h), 1.5, 1.5);
    }
    // the outlet at the bottom
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.center().x() - 2, r.bottom(), 4, 2.5));
}

// Two bent arrows round a part: it is taken out and a new one put in.
void swapArrows(QPainter& p)
{
    p.setPen(whitePen(1.8));
    p.setBrush(Qt::NoBrush);
    // QPainter takes arc angles in sixteenths of a degree, counted anticlockwise from three
    // o'clock, the opposite sense to arrowHead. This arc goes from 100 to 170 degrees, along the
    // upper left, and ends close to the arrow head's tip.
    p.drawArc(QRectF(5, 5, 36, 28), 100 * 16, 70 * 16);
    arrowHead(p, {6.5, 16}, 105, 4);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(5, 5, 36, 28), 280 * 16, 70 * 16);
    // This half is the first one turned by 180 degrees about the tile's centre (23, 19): tip (6.5,
    // 16) becomes (39.5, 22) and 105 becomes 285. Move both halves together to keep the symmetry.
    arrowHead(p, {39.5, 22}, 285, 4);
}

// Builds the table from key to icon drawing. Keys must be in lower case, because the lookups lower
// the name first. The entries draw in white or translucent white for the most part and rely on the
// tile being painted beneath them beforehand; familyOf chooses the tile's colour.
QHash<QString, Pictogram> iconPictograms()
{
    QHash<QString, Pictogram> m;
    m["100_settings"] = [](QPainter& p) { gear(p, {23, 19}, 13, 9.5, 8); };
    m["99_settings"] = [](QPainter& p) {
        // wrench beside a drop: maintenance
        p.setPen(whitePen(4));
        line(p, 10, 31, 22, 17);
        p.setPen(whitePen(2.4));
        p.setBrush(Qt::NoBrush);
        // A sweep of 270 degrees from 200 ends at 110, leaving the wrench's jaw open at the upper
        // left, away from the handle.
        p.drawArc(QRectF(17, 6, 12, 12), 200 * 16, 270 * 16);
        drop(p, {35, 12}, 20);
    };
    m["0_settings"] = [](QPainter& p) {
        // sliders: the advanced settings
        for (int i = 0; i < 3; ++i) {
            const qreal y = 10 + i * 9;
            p.setPen(whitePen(2));
            line(p, 9, y, 37, y);
            const qreal x = (i == 0) ? 15 : (i == 1 ? 30 : 21);
            p.setPen(QPen(Qt::white, 1));
            // The knobs are filled with the tile's own bottom colour, so that they look hollow yet
            // hide the slider line behind them. This works because familyOf gives this key the
            // same family.
            p.setBrush(kAdvanced.bottom);
            p.setPen(whitePen(2));
            p.drawEllipse(QPointF(x, y), 3.3, 3.3);
        }
    };
    m["autoload"] = [](QPainter& p) {
        sheet(p, QRectF(14, 4, 14, 17));
        p.setPen(whitePen(2));
        arrow(p, {21, 17}, {21, 28}, 4.5);
        p.setPen(whitePen(2.2));
        // The arrow head has left a solid white brush behind; without this reset the tray would be
        // a filled bar.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(7, 27, 32, 6), 2, 2);
    };
    m["bidirectional"] = [](QPainter& p) {
        p.setPen(whitePen(2.2));
        arrow(p, {8, 13}, {38, 13}, 5);
        arrow(p, {38, 25}, {8, 25}, 5);
    };
    m["blackmark"] = [](QPainter& p) {
        sheet(p, QRectF(12, 4, 22, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x18, 0x24));
        p.drawRect(QRectF(13, 22, 11, 5));
    };
    m["charactermode"] = [](QPainter& p) { text(p, QRectF(3, 3, 40, 32), QStringLiteral("Aa"), 19); };
    m["charpitch"] = [](QPainter& p) {
        text(p, QRectF(3, 2, 40, 22), QStringLiteral("A B"), 14);
        p.setPen(whitePen(1.6));
        arrow(p, {12, 29}, {34, 29}, 3.5, true);
    };
    m["codepage"] = [](QPainter& p) {
        p.setPen(whitePen(1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(8, 6, 30, 26), 2, 2);
        line(p, 8, 15, 38, 15);
        line(p, 8, 23, 38, 23);
        line(p, 18, 6, 18, 32);
        line(p, 28, 6, 28, 32);
        text(p, QRectF(8, 6, 10, 9), QStringLiteral("A"), 7);
        // DejaVu Sans has no Han characters, so this glyph comes from a font Qt falls back to, and
        // its look depends on the fonts of the machine that runs the generator.
        text(p, QRectF(18, 15, 10, 8), QStringLiteral("字"), 7);
        text(p, QRectF(28, 23, 10, 9), QStringLiteral("ß"), 7);
    };
    m["copymode"] = [](QPainter& p) {
        sheet(p, QRectF(9, 4, 18, 23));
        // The fill is translucent, so the edges of the rear sheet still show through this one
        // where they overlap.
        sheet(p, QRectF(19, 11, 18, 23));
        p.setPen(whitePen(1.2));
        for (int i = 0; i < 3; ++i)
            line(p, 22, 20 + i * 4, 32, 20 + i * 4);
    };
    m["leftmargin"] = [](QPainter& p) {
        sheet(p, QRectF(10, 4, 26, 30));
        p.setPen(whitePen(1.2));
        for (int i = 0; i < 4; ++i)
            line(p, 22, 13 + i * 5, 32, 13 + i * 5);
        p.setPen(whitePen(1.6));
        // The arrow spans x 12 to 21, the strip between the sheet's edge at 10 and the text lines
        // that begin at 22; it has to move with them.
        arrow(p, {12, 19}, {21, 19}, 3.5, true);
    };
    m["linespacing"] = [](QPainter& p) {
        p.setPen(whitePen(2));
        for (int i = 0; i < 3; ++i)
            line(p, 8, 9 + i * 10, 28, 9 + i * 10);
        p.setPen(whitePen(1.6));
        arrow(p, {35, 8}, {35, 30}, 4, true);
    };
    m["normalset"] = [](QPainter& p) {
        p.setPen(whitePen(1.6));
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRoundedRect(QRectF(6, 6, 34, 26), 3, 3);
        text(p, QRectF(6, 6, 34, 26), QStringLiteral("1B 1D"), 9);
    };
    m["pagelength"] = [](QPainter& p) {
        sheet(p, QRectF(8, 4, 20, 30));
        p.setPen(whitePen(1.6));
        arrow(p, {35, 5}, {35, 33}, 4, true);
    };
    m["paperout"] = [](QPainter& p) {
        sheet(p, QRectF(8, 5, 20, 26), false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe5, 0x3b, 0x2f));
        p.drawEllipse(QPointF(33, 25), 7.5, 7.5);
        text(p, QRectF(25.5, 17.5, 15, 15), QStringLiteral("!"), 12);
    };
    m["papertype"] = [](QPainter& p) {
        for (int i = 0; i < 3; ++i) {
            // The layers are drawn from the bottom one at y 26 up to the top one at y 12. They are
            // 10 high but only 7 apart, so each overlaps the one before, and the top layer gets
            // the denser fill.
            const qreal y = 26 - i * 7;
            QPolygonF layer{{8.0, y}, {23.0, y - 5}, {38.0, y}, {23.0, y + 5}};
            p.setPen(whitePen(1.5));
            p.setBrush(i == 2 ? QColor(255, 255, 255, 120) : QColor(255, 255, 255, 40));
            p.drawPolygon(layer);
        }
    };
    m["poweronoptions"] = [](QPainter& p) {
        p.setPen(whitePen(2.6));
        p.setBrush(Qt::NoBrush);
        // From 120 degrees a sweep of 300 ends at 60, which leaves a gap of 60 degrees centred on
        // the top, where the upright stroke passes through.
        p.drawArc(QRectF(11, 7, 24, 24), 120 * 16, 300 * 16);
        line(p, 23, 5, 23, 18);
    };
    m["printdensity"] = [](QPainter& p) {
        for (int i = 0; i < 4; ++i) {
            p.setPen(whitePen(1.2));
            // The opacity climbs through 50, 118, 186 and 254. A fifth bar at this step would ask
            // for 322, past the 255 that QColor accepts.
            p.setBrush(QColor(255, 255, 255, 50 + i * 68));
            p.drawRect(QRectF(6 + i * 9, 12, 7, 14));
        }
    };
    m["printquality"] = [](QPainter& p) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, begin straight up and alternate between the outer and
            // inner radius. The star reaches 14 units up but only about 11.3 down, so its centre
            // at y 20, one below the tile's middle, makes it look centred.
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            const qreal r = (i % 2 == 0) ? 14 : 6;
            star << QPointF(23 + r * std::cos(a), 20 + r * std::sin(a));
        }
        p.setPen(whitePen(1.2));
        p.setBrush(Qt::white);
        p.drawPolygon(star);
    };
    m["tearoff"] = [](QPainter& p) {
        sheet(p, QRectF(10, 4, 20, 30));
        // Flat caps keep the dashes apart; the round caps of whitePen would stretch each dash into
        // the gaps beside it.
        QPen dashed(Qt::white, 1.6, Qt::DashLine, Qt::FlatCap);
        p.setPen(dashed);
        line(p, 5, 21, 41, 21);
        p.setPen(whitePen(1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(36, 13), 2.6, 2.6);
        p.drawEllipse(QPointF(36, 29), 2.6, 2.6);
        // The two blades meet at (28, 21), a point on the dashed line, so the scissors appear to
        // cut along it.
        line(p, 34, 15, 28, 21);
        line(p, 34, 27, 28, 21);
    };
    m["topofform"] = [](QPainter& p) {
        sheet(p, QRectF(10, 8, 26, 26));
        p.setPen(whitePen(1.6));
        arrow(p, {23, 1.5}, {23, 15}, 4);
        p.setPen(whitePen(1.2));
        for (int i = 0; i < 3; ++i)
            line(p, 14, 20 + i * 4.5, 30, 20 + i * 4.5);
    };
    m["ink_adjust"] = [](QPainter& p) {
        p.setPen(whitePen(1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(23, 19), 11, 11);
        line(p, 23, 4, 23, 34);
        line(p, 8, 19, 38, 19);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(23, 19), 2.5, 2.5);
    };
    m["ink_bearing_clean"] = [](QPainter& p) {
        p.setPen(whitePen(1.6));
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(6, 14, 26, 12), 6, 6);
        // Still using the bar's pen and brush, this ellipse closes the right end of the rounded
        // bar and makes it read as a cylinder.
        p.drawEllipse(QRectF(26, 14, 8, 12));
        p.setPen(whitePen(1.2));
        line(p, 10, 18, 26, 18);
        sparkle(p, {37, 8}, 5);
        sparkle(p, {11, 33}, 3);
    };
    m["ink_changebox"] = [](QPainter& p) {
        inkBox(p, QRectF(14, 7, 18, 24), 0.65, kInkBlue);
        swapArrows(p);
    };
    m["ink_changehead"] = [](QPainter& p) {
        printHead(p, QRectF(14, 10, 18, 14));
        swapArrows(p);
    };
    m["ink_clean"] = [](QPainter& p) {
        drop(p, {20, 5}, 28);
        sparkle(p, {35, 11}, 6);
    };
    m["ink_deepclean"] = [](QPainter& p) {
        drop(p, {15, 7}, 25);
        drop(p, {29, 5}, 27, QColor(255, 255, 255, 200));
        sparkle(p, {39, 10}, 4.5);
    };
    m["ink_dry"] = [](QPainter& p) {
        drop(p, {14, 6}, 24);
        p.setPen(whitePen(1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(32, 22), 9, 9);
        line(p, 32, 22, 32, 16);
        line(p, 32, 22, 36, 24);
    };
    m["ink_holecheck"] = [](QPainter& p) {
        // the nozzle check pattern: staggered short strokes
        p.setPen(whitePen(1.8));
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                // Each row moves 1.6 units to the right, so the first column stands at 8, 9.6,
                // 11.2 and 12.8. The next column starts at 16.5, clear of the last step.
                const qreal x = 8 + col * 8.5 + row * 1.6;
                const qreal y = 7 + row * 7;
                line(p, x, y, x, y + 4);
            }
    };
    m["ink_inquiry"] = [](QPainter& p) {
        inkBox(p, QRectF(8, 6, 14, 26), 0.55, kInkBlue);
        text(p, QRectF(22, 6, 22, 26), QStringLiteral("%"), 15);
    };
    return m;
}

// Ink level pictures: a cartridge with its fill on a light tile.
void drawInkLevel(QPainter& p, qreal level, bool empty)
{
    QLinearGradient g(0, 0, 0, kIconHeight);
    g.setColorAt(0, QColor(0xf7, 0xf9, 0xfc));
    g.setColorAt(1, QColor(0xdd, 0xe3, 0xeb));
    p.setPen(QPen(QColor(0xa9, 0xb3, 0xc0), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, kIconWidth - 1, kIconHeight - 1), 6, 6);
    const QRectF box(14, 4, 18, 29);
    p.setPen(QPen(kOutline, 1.6));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 3, 3);
    if (level > 0) {
        // The inside of the cartridge is 25 units high. Level 0.5 fills 12.5 of them and its top
        // lies at y 18.5, exactly on the middle mark drawn below.
        const qreal h = (box.height() - 4) * level;
        // Below 0.35 the ink turns red as a warning: of the levels in main's table, 0.22 is red,
        // while 0.5 and above are blue.
        QColor ink = level < 0.35 ? QColor(0xd9, 0x48, 0x2b) : kInkBlue;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(box.left() + 2, box.bottom() - 2 - h, box.width() - 4, h), 1.5, 1.5);
    }
    p.setPen(QPen(kOutline, 1));
    for (int i = 1; i < 4; ++i)
        line(p, box.right() - 5, box.top() + i * box.height() / 4, box.right() - 1.5, box.top() + i * box.height() / 4);
    // The stroke through the cartridge is asked for separately from the level; a level of 0 by
    // itself gives just an unfilled cartridge.
    if (empty) {
        p.setPen(QPen(QColor(0xd9, 0x48, 0x2b), 2.2, Qt::SolidLine, Qt::RoundCap));
        line(p, 9, 31, 37, 6);
    }
}

// --- Guide scenes -------------------------------------------------------------------------

enum class Part { None, Head, Box, Roller, Paper };

// State of the printer for one picture. The defaults show it closed with nothing marked. Lever,
// head and box settings take effect only with coverOpen set, since the carriage is drawn just
// then; the paper and roller marks work either way.
struct Scene {
    bool coverOpen = false;
    bool leverOpen = false;
    // Added to the head's y in guide units: at -52 the head's top moves from 88 to 36, well clear
    // of the carriage, whose top is at 100.
    int headShift = 0; // < 0: lifted out above the carriage
    int boxShift = 0;
    bool headNew = false;
    bool boxFull = true;
    bool noHead = false;
    bool noBox = false;
    // Adds a dashed ring round the part. For Paper and Roller it also decides whether the part is
    // drawn at all.
    Part highlight = Part::None;
};

const QColor kBody(0xe9, 0xed, 0xf2);
const QColor kBodyDark(0xc3, 0xcb, 0xd6);
const QColor kHighlight(0xff, 0xc8, 0x4a);

void guideBackground(QPainter& p)
{
    QLinearGradient g(0, 0, 0, kGuideHeight);
    g.setColorAt(0, QColor(0xf6, 0xf9, 0xfd));
    g.setColorAt(1, QColor(0xdc, 0xe6, 0xf1));
    // Opaque colours cover the whole area here, so guide and action pictures have no transparent
    // pixels, unlike the icons with their rounded corners.
    p.fillRect(QRect(0, 0, kGuideWidth, kGuideHeight), g);
    p.setPen(QPen(QColor(0xb8, 0xc6, 0xd6), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, kGuideWidth - 1, kGuideHeight - 1));
}

void guidePrintHead(QPainter& p, const QRectF& r, bool fresh, bool highlighted)
{
    // Highlighting changes just the outline here; the dashed ring is added by printer later, so
    // that parts drawn after the head cannot cover it.
    p.setPen(QPen(highlighted ? kHighlight.darker(150) : kOutline, 1.6));
    p.setBrush(fresh ? QColor(0x8e, 0xd0, 0x8a) : QColor(0x6d, 0x78, 0x88));
    p.drawRoundedRect(r, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x32, 0x3c));
    for (int i = 0; i < 6; ++i)
        p.drawRect(QRectF(r.left() + 5 + i * (r.width() - 10) / 6.0, r.bottom(), 3, 4));
}

void guideInkBox(QPainter& p, const QRectF& r, bool full, bool highlighted)
{
    p.setPen(QPen(highlighted ? kHighlight.darker(150) : kOutline, 1.6));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 3, 3);
    // An old box keeps a little red ink instead of being blank: with a height of 36 the fill is
    // 3.6 units high, against 25.5 for a full one.
    const qreal level = full ? 0.85 : 0.12;
    const qreal h = (r.height() - 6) * level;
    p.setPen(Qt::NoPen);
    p.setBrush(full ? kInkBlue : QColor(0xd9, 0x48, 0x2b));
    p.drawRoundedRect(QRectF(r.left() + 3, r.bottom() - 3 - h, r.width() - 6, h), 2, 2);
}

void highlightRing(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kHighlight, 3, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The ring stands 6 units outside the part on every side, so a marked part needs that much
    // free space round it.
    p.drawRoundedRect(r.adjusted(-6, -6, 6, 6), 6, 6);
}

// The printer from the front. Body 70..290 x 78..168; the cover hinges at the back edge.
void printer(QPainter& p, const Scene& s)
{
    // shadow
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawEllipse(QRectF(66, 162, 228, 16));
    // body
    QLinearGradient body(0, 78, 0, 168);
    body.setColorAt(0, kBody);
    body.setColorAt(1, kBodyDark);
    p.setPen(QPen(kOutline, 1.8));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(70, 78, 220, 90), 10, 10);
    // paper exit slot and a sheet
    p.setBrush(QColor(0x3a, 0x42, 0x4d));
    p.drawRoundedRect(QRectF(100, 140, 160, 7), 3, 3);
    if (s.highlight == Part::Paper) {
        p.setBrush(Qt::white);
        // The sheet starts at y 143, inside the slot that spans 140 to 147, so it seems to come
        // out of it.
        p.drawRect(QRectF(120, 143, 120, 22));
        highlightRing(p, QRectF(120, 143, 120, 22));
    }
    // control panel: power button and a light
    p.setPen(QPen(kOutline, 1.4));
    p.setBrush(QColor(0x8a, 0x95, 0xa3));
    p.drawEllipse(QPointF(268, 153), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0xc0, 0x5a));
    p.drawEllipse(QPointF(252, 153), 2.5, 2.5);

    if (s.coverOpen) {
        // the opening: a dark interior with the carriage rail
        p.setPen(QPen(kOutline, 1.4));
        p.setBrush(QColor(0x4a, 0x52, 0x5e));
        p.drawRoundedRect(QRectF(86, 84, 188, 48), 5, 5);
        p.setPen(QPen(QColor(0x9a, 0xa3, 0xaf), 3));
        line(p, 92, 118, 268, 118);
        // the raised cover, seen edge-on behind the body
        QPolygonF cover{{74.0, 80.0}, {286.0, 80.0}, {272.0, 30.0}, {88.0, 30.0}};
        p.setPen(QPen(kOutline, 1.8));
        p.setBrush(QColor(0xcf, 0xd7, 0xe1, 235));
        // The cover is painted before the carriage and its parts. A head lifted to y 36 or a box
        // lifted to y 22 therefore appears in front of it instead of vanishing behind.
        p.drawPolygon(cover);
    } else {
        QLinearGradient lid(0, 66, 0, 84);
        lid.setColorAt(0, QColor(0xf9, 0xfb, 0xfd));
        lid.setColorAt(1, kBody);
        p.setPen(QPen(kOutline, 1.8));
        p.setBrush(lid);
        // The lid reaches from y 66 to 86 and so covers the upper edge of the body at 78.
        p.drawRoundedRect(QRectF(74, 66, 212, 20), 8, 8);
    }

    if (s.coverOpen) {
        // carriage with the head (left) and the ink box (right)
        const QRectF carriage(118, 100, 124, 24);
        p.setPen(QPen(kOutline, 1.4));
        p.setBrush(QColor(0x8a, 0x95, 0xa3));
        // The carriage comes first, so that the head and the box, which reach down to y 114 and
        // 116 when seated, overlap its front and look inserted.
        p.drawRoundedRect(carriage, 3, 3);
        const QRectF head(128, 88 + s.headShift, 46, 26);
        // The shift works as for the head: -58 lifts the box to y 22 to 58, above the carriage,
        // while -34 lets it hover at 46 to 82, on its way in or out.
        const QRectF box(190, 80 + s.boxShift, 40, 36);
        if (!s.noHead)
            guidePrintHead(p, head, s.headNew, s.highlight == Part::Head);
        if (!s.noBox)
            guideInkBox(p, box, s.boxFull, s.highlight == Part::Box);
        // head lock lever on the left of the carriage
        p.setPen(QPen(kArrow.darker(120), 4, Qt::SolidLine, Qt::RoundCap));
        if (s.leverOpen)
            line(p, 112, 112, 96, 92);
        else
            line(p, 112, 112, 112, 90);
        // The rings follow after both parts and the lever, so none of them can paint over the
        // mark.
        if (s.highlight == Part::Head)
            highlightRing(p, head);
        if (s.highlight == Part::Box)
            highlightRing(p, box);
    }
    // The roller lies directly above the paper slot and is drawn outside the cover test, so it can
    // be marked on a closed printer too.
    if (s.highlight == Part::Roller) {
        p.setPen(QPen(kOutline, 1.4));
        p.setBrush(QColor(0x2e, 0x35, 0x3f));
        p.drawRoundedRect(QRectF(104, 131, 152, 9), 4, 4);
        highlightRing(p, QRectF(104, 131, 152, 9));
    }
}

void stepBadge(QPainter& p, int step)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x23, 0x62, 0xad));
    p.drawEllipse(QPointF(26, 26), 16, 16);
    // This rectangle is the square round the badge's circle, so centring the text in it centres
    // the number in the badge.
    text(p, QRectF(10, 10, 32, 32), QString::number(step), 18);
}

void bigArrow(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen(kArrow, 5, Qt::SolidLine, Qt::RoundCap));
    arrow(p, from, to, 13);
}

// A bent arrow beside the printer's front edge, for opening and closing the cover.
void curvedArrow(QPainter& p, QPointF from, QPointF to, QPointF tip, qreal angle)
{
    p.setPen(QPen(kArrow, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(from);
    // The control point is fixed near the printer's right edge, so from and to must lie there as
    // well. A quadratic curve ends in the direction from its control point to its end: for the
    // upward arrow that is (-26, -18), about 215 degrees, the angle passed in. Work the angle out
    // again if either point moves.
    path.quadTo(QPointF(318, 40), to);
    p.drawPath(path);
    // The tip is given apart from the curve's end and lies a few units beyond it, so that the head
    // covers the blunt end of the stroke.
    arrowHead(p, tip, angle, 13);
}

void curvedArrowUp(QPainter& p)
{
    curvedArrow(p, {300, 78}, {292, 22}, {288, 19}, 215);
}

void curvedArrowDown(QPainter& p)
{
    curvedArrow(p, {292, 22}, {302, 70}, {300, 75}, 115);
}

using GuideDrawing = std::function<void(QPainter&)>;

GuideDrawing guideStep(int step, const Scene& scene, std::function<void(QPainter&)> extra)
{
    // Everything is captured by value, because the drawing runs long after the Scene variables of
    // guidePictures are gone.
    return [=](QPainter& p) {
        guideBackground(p);
        printer(p, scene);
        // An empty function is allowed and means no arrows; calling it would throw
        // std::bad_function_call.
        if (extra)
            extra(p);
        // The badge comes last so that neither the printer nor an arrow can cover the number.
        stepBadge(p, step);
    };
}

// Builds the guide steps from Scene values that are copied from one another, so a copy keeps every
// setting made before it was taken. A change to an early scene such as open or unlock therefore
// reaches all the steps derived from it.
QHash<QString, GuideDrawing> guidePictures()
{
    QHash<QString, GuideDrawing> m;
    Scene open;
    open.coverOpen = true;

    // Print head: open the cover, unlock, lift the old head out, put the new one in, lock and close.
    m["changehead1"] = guideStep(1, open, curvedArrowUp);
    Scene unlock = open;
    unlock.leverOpen = true;
    unlock.highlight = Part::Head;
    m["changehead2"] = guideStep(2, unlock, [](QPainter& p) { bigArrow(p, {122, 72}, {98, 88}); });
    // Copied from unlock, so the lever stays open and the head stays marked while it is lifted.
    Scene lift = unlock;
    lift.headShift = -52;
    m["changehead3"] = guideStep(3, lift, [](QPainter& p) { bigArrow(p, {151, 60}, {151, 18}); });
    Scene insert = unlock;
    insert.headShift = -30;
    insert.headNew = true;
    m["changehead4"] = guideStep(4, insert, [](QPainter& p) { bigArrow(p, {186, 36}, {186, 78}); });
    // Starts again from open rather than from insert, which puts the lever back upright, seats the
    // head and drops the mark; just the new head's colour is set again.
    Scene locked = open;
    locked.headNew = true;
    m["changehead5"] = guideStep(5, locked, curvedArrowDown);

    // Ink box: open, press the tab, take the old box out, put the new one in, close.
    m["changebox1"] = guideStep(1, open, curvedArrowUp);
    Scene tab = open;
    tab.boxFull = false;
    tab.highlight = Part::Box;
    m["changebox2"] = guideStep(2, tab, [](QPainter& p) { bigArrow(p, {262, 98}, {236, 98}); });
    Scene out = tab;
    out.boxShift = -58;
    m["changebox3"] = guideStep(3, out, [](QPainter& p) { bigArrow(p, {250, 60}, {250, 18}); });
    // Starts from open and not from tab, so the box is full again: this is the new one.
    Scene in = open;
    in.boxShift = -34;
    in.highlight = Part::Box;
    m["changebox4"] = guideStep(4, in, [](QPainter& p) { bigArrow(p, {250, 30}, {250, 76}); });
    // The plain open scene already shows a full, seated box, which is the state before closing.
    m["changebox5"] = guideStep(5, open, curvedArrowDown);

    // The A models: open, unlock and lift, insert and lock, close.
    m["changeheada1"] = guideStep(1, open, curvedArrowUp);
    // Joins two steps of the longer guide in one picture: the lifted head with both the lever
    // arrow and the lifting arrow.
    m["changeheada2"] = guideStep(2, lift, [](QPainter& p) {
        bigArrow(p, {122, 72}, {98, 88});
        bigArrow(p, {151, 60}, {151, 18});
    });
    Scene insertLocked = open;
    insertLocked.headShift = -30;
    insertLocked.headNew = true;
    insertLocked.highlight = Part::Head;
    m["changeheada3"] = guideStep(3, insertLocked, [](QPainter& p) { bigArrow(p, {186, 36}, {186, 78}); });
    m["changeheada4"] = guideStep(4, locked, curvedArrowDown);
    Scene swap = open;
    // The full box hovers halfway, with one arrow up and one down, so a single picture stands for
    // taking out and putting in.
    swap.boxShift = -34;
    swap.highlight = Part::Box;
    m["changeboxa1"] = guideStep(1, swap, [](QPainter& p) {
        bigArrow(p, {262, 66}, {262, 20});
        bigArrow(p, {250, 24}, {250, 70});
    });
    return m;
}

// Action pictures: the item's icon, large, beside the printer with the part concerned marked.
GuideDrawing actionPicture(const QString& icon, const Family& family, Part part, const QHash<QString, Pictogram>& icons)
{
    // The copies let the returned drawing outlive the arguments. Copying the icon table is cheap,
    // as a QHash shares its data until one copy is changed.
    return [=](QPainter& p) {
        guideBackground(p);
        p.save();
        // Both halves centred in the height: the tile is 99 high, the printer about 110.
        p.translate(18, 48);
        // Moving before scaling keeps the offset in picture units. The tile then covers x 18 to
        // 137.6 and y 48 to 146.8.
        p.scale(2.6, 2.6);
        drawTile(p, family);
        // The name is lowered to match the table's keys. A name missing from the table would yield
        // an empty function, and calling it throws, so every icon named in main's action table
        // needs an entry.
        icons.value(icon.toLower())(p);
        // Without this restore the next move would be enlarged as well, and the printer would
        // start at x 330 instead of 120.
        p.restore();
        p.save();
        p.translate(120, 26);
        // At this scale the printer with its shadow spans about x 167 to 332, between the tile and
        // the right edge of the picture.
        p.scale(0.72, 0.72);
        Scene s;
        // The cover opens for the parts on the carriage; the roller and the paper are shown on a
        // closed printer.
        s.coverOpen = part == Part::Head || part == Part::Box;
        s.highlight = part;
        printer(p, s);
        p.restore();
    };
}

// Drawn in the picture's own units at scale device pixels each.
QImage render(int width, int height, const std::function<void(QPainter&)>& draw, int scale)
{
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    // This has to be set before the painter is created, which then maps drawing units to pixels by
    // itself: an icon at scale 2 has 92 x 76 pixels but is still drawn as 46 x 38.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, and the icons leave their corners unpainted, so the
    // image must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    // Painting has to be finished and the image released before it is handed back to the caller.
    p.end();
    return image;
}

constexpr int kScales[] = {1, 2};

// Expects the lower-case key. Names without a rule of their own get the blue tile, so a new icon
// needs a line here only if it belongs to another family.
Family familyOf(const QString& lower)
{
    if (lower == "0_settings")
        return kAdvanced;
    if (lower == "normalset")
        return kDirect;
    if (lower.startsWith("ink") || lower == "99_settings")
        return kInk;
    return kBase;
}

} // namespace

int main(int argc, char** argv)
{
    // Must happen before the application object is created, since that is when Qt loads its
    // platform plugin. The offscreen plugin lets the generator run without a display, and a
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object exists, because QGuiApplication takes the Qt options it
    // knows out of argc and argv.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <names file> <output folder>\n", argv[0]);
        return 2;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // Creates the folder along with any missing parents and also succeeds if it is already there.
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    const auto icons = iconPictograms();
    const auto guides = guidePictures();
    const QHash<QString, qreal> levels{
        {"ink_full", 1.0}, {"ink_ample", 0.72}, {"ink_half", 0.5}, {"ink_few", 0.22}, {"ink_no", 0.0}};
    // Maps a picture to the icon shown large and the part marked on the printer. Several names
    // share one pair and so give identical drawings.
    const QHash<QString, std::pair<QString, Part>> actions{
        {"img_clean", {"Ink_Clean", Part::Head}},
        {"img_deepclean", {"Ink_Deepclean", Part::Head}},
        {"img_bearing_clean", {"Ink_Bearing_Clean", Part::Roller}},
        {"img_holecheck1541", {"Ink_Holecheck", Part::Paper}},
        {"img_holecheck1000", {"Ink_Holecheck", Part::Paper}},
        {"img_holecheck1082", {"Ink_Holecheck", Part::Paper}},
        {"img_changehead", {"Ink_Changehead", Part::Head}},
        {"img_changeheada", {"Ink_Changehead", Part::Head}},
        {"img_changebox", {"Ink_Changebox", Part::Box}},
        {"img_changeboxa", {"Ink_Changebox", Part::Box}},
        {"img_adjust300", {"Ink_Adjust", Part::Paper}},
        {"img_adjust600", {"Ink_Adjust", Part::Paper}},
        {"img_adjust1200", {"Ink_Adjust", Part::Paper}},
        {"img_dry", {"Ink_Dry", Part::Paper}},
        {"img_inquiry", {"Ink_Inquiry", Part::Box}},
    };

    // Errors are counted instead of ending the run, so one run reports every bad name and every
    // file that could not be written.
    int failures = 0;
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QString name = in.readLine().trimmed();
        // Blank lines and lines starting with # are skipped, after spaces at both ends are
        // removed.
        if (name.isEmpty() || name.startsWith(QLatin1Char('#')))
            continue;
        // The lower-case key serves the lookups, while the file name below keeps the spelling of
        // the list.
        const QString key = name.toLower();
        // Each picture at its size and at twice its size for screens of device pixel ratio 2.
        for (const int scale : kScales) {
            const QString file =
                name + (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale)) + QStringLiteral(".png");
            QImage image;
            // The tables are tried in this order and the first match wins, so a key entered in two
            // of them would never reach the later drawing.
            if (icons.contains(key)) {
                image = render(
                    kIconWidth, kIconHeight,
                    [&](QPainter& p) {
                        drawTile(p, familyOf(key));
                        icons[key](p);
                    },
                    scale);
            } else if (levels.contains(key)) {
                image = render(
                    kIconWidth, kIconHeight, [&](QPainter& p) { drawInkLevel(p, levels[key], key == "ink_no"); },
                    scale);
            } else if (guides.contains(key)) {
                image = render(kGuideWidth, kGuideHeight, guides[key], scale);
            } else if (actions.contains(key)) {
                const auto& [icon, part] = actions[key];
                image = render(kGuideWidth, kGuideHeight, actionPicture(icon, kInk, part, icons), scale);
            } else {
                std::fprintf(stderr, "no drawing for picture %s\n", qPrintable(name));
                ++failures;
                // Leaves the loop over scales, so a name without a drawing is reported once and
                // not once per size; reading goes on with the next name.
                break;
            }
            if (!image.save(out.filePath(file), "PNG")) {
                std::fprintf(stderr, "cannot write picture %s\n", qPrintable(file));
                ++failures;
            }
        }
    }
    // Any failure gives a non-zero exit code, even though the other pictures have been written.
    return failures == 0 ? 0 : 1;
}
