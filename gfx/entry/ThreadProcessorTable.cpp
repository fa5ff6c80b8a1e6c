#include "entry/ThreadProcessorTable.h"

#include <map>
#include <mutex>
#include <thread>

namespace tq::gfx::ThreadProcessorTable {
namespace {

struct Table {
    std::mutex mutex;
    std::map<std::thread::id, std::unique_ptr<DocumentProcess>> entries;
};

Table& table()
{
    static Table* instance = new Table; // outlives the threads that end after static teardown
    return *instance;
}

std::unique_ptr<DocumentProcess> remove(std::thread::id id)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.entries.find(id);
    if (it == t.entries.end())
        return nullptr;
    auto processor = std::move(it->second);
    t.entries.erase(it);
    return processor;
}

// Removes the thread's entry when the thread ends.
struct ThreadExit {
    ~ThreadExit() { remove(std::this_thread::get_id()); }
};

} // namespace

void Park(std::unique_ptr<DocumentProcess> processor)
{
    thread_local ThreadExit onExit;
    (void)onExit;
    std::unique_ptr<DocumentProcess> previous;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto& slot = t.entries[std::this_thread::get_id()];
        previous = std::move(slot);
        slot = std::move(processor);
    }
    // previous is destroyed outside the lock: its destructor writes to the log.
}

std::unique_ptr<DocumentProcess> Take()
{
    return remove(std::this_thread::get_id());
}

void Clear()
{
    remove(std::this_thread::get_id());
}

std::size_t Size()
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.entries.size();
}

} // namespace tq::gfx::ThreadProcessorTable
