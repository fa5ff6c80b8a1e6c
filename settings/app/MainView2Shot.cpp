// Saves a picture of the main window as the program would open it on a printer:
//     tq-mainview-shot PRINTER OUT.png [PAGE]
// The window reads its values from the printer as usual; the picture is taken once the page
// is laid out. Used for the documentation; runs on the offscreen platform.
#include "app/MainView2.h"
#include "app/MainWindowOpen.h"
#include "app/ShotStart.h"
#include "link/ProgramValues.h"
#include "ui/Application.h"

#include <QPixmap>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PRINTER OUT.png [PAGE]\n", argv[0]);
        return 2;
    }
    tq::PrepareShotProgram();
    tq::ui::Application app(argc, argv);
    tq::g_iMenuPage = quint8(argc > 3 ? std::atoi(argv[3]) : 100);
    if (!tq::OpenShotPrinter(argv[1]))
        return 1;
    QWidget* form = tq::OpenMainWindow();
    if (!form) {
        std::fprintf(stderr, "the main window did not open on printer %s\n", argv[1]);
        return 1;
    }
    form->show();
    tq::ui::Application::processMessages();
    const bool saved = form->grab().save(QString::fromLocal8Bit(argv[2]), "PNG");
    delete form;
    return saved ? 0 : 1;
}
