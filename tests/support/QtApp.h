#pragma once
// One QApplication for a test binary (the offscreen platform comes from the test environment).
#include <QApplication>

inline void ensureQtApp()
{
    static int argc = 1;
    static char name[] = "tq-test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}
