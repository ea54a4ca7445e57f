/*
 * Runs a producer and a consumer over a bounded queue guarded by one mutex and one condition
 * variable. Put blocks while the queue is full, and run takes pages off the front and exports them
 * outside the lock. Closing lets run drain the queue and end, and the first exception is stored so
 * that Put refuses pages and Finish raises it again.
 */
#include "export/PageExportThread.h"

#include <algorithm>
#include <utility>

TkmPageExportThread::TkmPageExportThread(std::function<void(TkmTakenPage&)> exportPage, std::size_t capacity)
    : exportPage_(std::move(exportPage)), capacity_(std::max<std::size_t>(1, capacity))
{
    // Started last, once every member the thread uses has been initialized.
    thread_ = std::thread([this] { run(); });
}

TkmPageExportThread::~TkmPageExportThread() { stop(true); }

void TkmPageExportThread::stop(bool dropWaiting)
{
    std::deque<TkmTakenPage> dropped;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        if (dropWaiting)
            dropped.swap(waiting_);
    }
    // Wakes the thread so that it can see closed_, and any waiting Put.
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool TkmPageExportThread::Put(TkmTakenPage page)
{
    std::unique_lock lock(mutex_);
    // Failure also wakes the wait, so a producer is never left blocked behind a stopped consumer.
    changed_.wait(lock, [this] { return waiting_.size() < capacity_ || failure_; });
    if (failure_)
        return false;
    waiting_.push_back(std::move(page));
    lock.unlock();
    changed_.notify_all();
    return true;
}

bool TkmPageExportThread::Failed() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<bool>(failure_);
}

void TkmPageExportThread::Finish()
{
    // Without dropping, run ends only once the queue is empty, so every queued page is exported
    // before the error check.
    stop(false);
    const std::lock_guard lock(mutex_);
    if (failure_)
        std::rethrow_exception(failure_);
}

void TkmPageExportThread::run()
{
    for (;;) {
        TkmTakenPage page;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !waiting_.empty() || closed_; });
            // Closed with nothing waiting ends the thread.
            if (waiting_.empty())
                return;
            page = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // Frees a place in the queue for a Put waiting on it.
        changed_.notify_all();
        try {
            exportPage_(page);
        } catch (...) {
            std::deque<TkmTakenPage> dropped;
            {
                const std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
                // The waiting pages are dropped outside the lock; the loop goes on and ends at
                // closing.
                dropped.swap(waiting_);
            }
            changed_.notify_all();
            // The pages still to come are dropped by Put.
        }
    }
}
