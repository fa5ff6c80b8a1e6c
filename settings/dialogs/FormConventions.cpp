/*
 * Adjusts dialogs, labels and controls to desktop habits and makes a button that pictures a level
 * readable to assistive tools. MarkAsLevel installs a factory and sets a property on the button;
 * the factory answers only for buttons carrying it. SetAccessibleLevel stores level and text as
 * further properties, which LevelButtonAccessible reads at each request, so it keeps no copy that
 * could go stale.
 */
#include "dialogs/FormConventions.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace tq::dialogs {
namespace {

constexpr char kLevelButton[] = "tqLevelButton";
constexpr char kLevel[] = "tqLevel";
constexpr char kLevelText[] = "tqLevelText";
constexpr int kFullLevel = 100;

// A button that reads as a button with a value.
class LevelButtonAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit LevelButtonAccessible(QWidget* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    // The cast to the second base matters: it lies at another address than this object's start,
    // and void* would lose the difference.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return widget()->property(kLevelText).toString();
        if (t == QAccessible::Description) {
            const QString level = widget()->property(kLevelText).toString();
            // Before the first reading the text is empty, so the button's ordinary description is
            // used.
            return level.isEmpty() ? QAccessibleWidget::text(t) : level;
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        // The static cast holds because the factory builds this class only for a QAbstractButton.
        if (name == pressAction())
            static_cast<QAbstractButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(name);
    }

    QVariant currentValue() const override { return widget()->property(kLevel); }
    void setCurrentValue(const QVariant&) override {} // read only: the printer says it
    QVariant maximumValue() const override { return kFullLevel; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* levelButtonFactory(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<QAbstractButton*>(object); button && button->property(kLevelButton).toBool())
        return new LevelButtonAccessible(button);
    // Null lets Qt go on to its other factories, so unmarked widgets keep their usual interface.
    return nullptr;
}

} // namespace

void EnterPresses(QDialog* dialog, QPushButton* set)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // Qt turns autoDefault on for push buttons in a dialog, and such a button takes Enter when
        // focused; clearing it keeps Enter with set.
        button->setAutoDefault(false);
        button->setDefault(button == set);
    }
}

void FixedFrame(QDialog* dialog)
{
    Qt::WindowFlags flags = dialog->windowFlags();
    flags &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint);
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Changing window flags hides a visible window, so call this before the dialog is shown.
    dialog->setWindowFlags(flags);
}

void ShowAsLink(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
}

void NameBy(QWidget* control, QLabel* title)
{
    title->setBuddy(control);
    control->setAccessibleName(title->text().simplified());
}

} // namespace tq::dialogs

namespace tq::dialogs {

// For example, the title "Speed" with value "4" reads "Speed: 4"; an empty value leaves no
// dangling colon.
void NameWithValue(QWidget* control, QLabel* title, const QString& value)
{
    const QString name = title->text().simplified();
    control->setAccessibleName(value.isEmpty() ? name : name + QLatin1String(": ") + value.simplified());
}

void MarkAsLevel(QWidget* button)
{
    // The static's initialiser runs once, however many buttons are marked.
    static const bool installed = [] {
        QAccessible::installFactory(levelButtonFactory);
        return true;
    }();
    (void)installed;
    button->setProperty(kLevelButton, true);
}

void SetAccessibleLevel(QWidget* button, int level, const QString& text)
{
    button->setProperty(kLevel, level);
    button->setProperty(kLevelText, text);
    button->setAccessibleDescription(text);
    // Sent after the properties are set, since a screen reader may query the new value while
    // handling the event.
    QAccessibleValueChangeEvent event(button, level);
    QAccessible::updateAccessibility(&event);
}

} // namespace tq::dialogs
