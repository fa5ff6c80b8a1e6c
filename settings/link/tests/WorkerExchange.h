#pragma once
// One read/write worker exchange run as its callers run it (own thread, waited for), and its
// reply taken as bytes, for the worker's tests against fake and virtual printers.
#include "link/RWPrinter.h"

#include <QString>
#include <memory>
#include <string>

namespace tq::test {

struct WorkerExchange {
    QString hex;
    bool read = true;
    qint32 timeOut = 2000;
    qint32 leastByte = 0;
    bool resetFirst = false;
    quint32 readWait = 0;
    quint32 readData = 4096;
};

inline std::unique_ptr<tq::link::TRWPrinter> runExchange(tq::link::TReadPolicy policy, int index,
                                                         const WorkerExchange& x)
{
    auto worker = std::make_unique<tq::link::TRWPrinter>(policy);
    worker->SetParameters(index, x.hex, x.read, x.timeOut, x.leastByte, x.resetFirst, x.readWait, x.readData);
    worker->Start();
    worker->wait();
    return worker;
}

// The reply that GetData hands over into a buffer of size bytes, or "<fail count>".
inline std::string workerReply(const tq::link::TRWPrinter& worker, qint32 size = 32768, bool fromHeader = false)
{
    std::string buffer(static_cast<std::size_t>(size), '\0');
    qint32 count = -1;
    if (!worker.GetData(buffer.data(), size - 1, count, fromHeader))
        return "<fail " + std::to_string(count) + ">";
    return buffer.substr(0, static_cast<std::size_t>(count));
}

} // namespace tq::test
