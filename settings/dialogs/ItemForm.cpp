#include "dialogs/ItemForm.h"

#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tq::dialogs {

namespace {

// Watches one form for its next paint; gone after it or after a hide (not a minimising).
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* form, std::function<void()> then)
        : QObject(form)
        , m_form(form)
        , m_then(std::move(then))
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool painted = event->type() == QEvent::Paint;
        const bool hidden = event->type() == QEvent::Hide && !event->spontaneous();
        if (watched != m_form || !(painted || hidden))
            return false;
        m_form->removeEventFilter(this);
        // The paint and its flush to the screen end before the event loop turns again.
        if (painted)
            QTimer::singleShot(0, m_form, std::move(m_then));
        deleteLater();
        return false;
    }

private:
    QWidget* m_form;
    std::function<void()> m_then;
};

} // namespace

void AfterNextPaint(QWidget* form, std::function<void()> then)
{
    new PaintWatch(form, std::move(then));
}

void LoadCurrentItem(tq::menu::TSettingItem& item)
{
    if (tq::g_SchemeOptions)
        tq::g_SchemeOptions->GetItem(tq::g_iMenuPage, tq::g_iItemIndex, item);
    QApplication::setApplicationDisplayName(tq::g_strPrinterName);
}

} // namespace tq::dialogs
