#pragma once
// Printer roads of the ink dialogs without a printer: the role fakes (port and session
// exchanges, "TimeData", the clock) and the web address, every call written down.
#include "dialogs/InkSetRoads.h"
#include "dialogs/fakes/FakeRoads.h"

#include <QString>

struct InkFakeRoads : tq::dialogs::InkSetRoads,
                      tq::dialogs::fakes::FakePortRoad,
                      tq::dialogs::fakes::FakePrinterDataRoad,
                      tq::dialogs::fakes::FakeClockRoad {
    bool OpenWebAddress(const QString& address) override
    {
        calls << QStringLiteral("web ") + address;
        return true;
    }
};
