#include "app/RaiseRequest.h"

#include "ui/Application.h"

#include <QSocketNotifier>
#include <csignal>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace tq {

namespace {

constexpr int kRaiseSignal = SIGUSR1;

// The pipe the signal handler writes to; one per process, like the handler.
int g_pipe[2] = {-1, -1};

void onRaiseSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(g_pipe[1], &byte, 1); // async-signal-safe; a full pipe already asks
    (void)written;
}

} // namespace

TRaiseOnRequest::TRaiseOnRequest()
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe: a second start still tells its user, the window only stays where it is
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TRaiseOnRequest::Raise);
    struct sigaction action {};
    action.sa_handler = onRaiseSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(kRaiseSignal, &action, nullptr);
}

TRaiseOnRequest::~TRaiseOnRequest()
{
    ::signal(kRaiseSignal, SIG_IGN); // a late request finds nothing to raise
}

void TRaiseOnRequest::Raise()
{
    char bytes[64];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {}
    if (m_window)
        ui::Application::bringToFront(m_window);
}

bool RequestRaise(qint64 pid)
{
    if (pid <= 1 || pid == ::getpid())
        return false;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto other = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec || self != other)
        return false;
    return ::kill(pid_t(pid), kRaiseSignal) == 0;
}

} // namespace tq
