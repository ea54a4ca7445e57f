#pragma once

#include "formats/PreparedPages.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// Exports the pages a preparation finishes on a thread of its own, so that
// the next pages are formed while the last ones are written. The pages wait
// in a short queue: the preparation waits when it runs `capacity` pages
// ahead, so memory stays flat. The thread touches only the pages handed to
// it and what `exportPage` reaches; the first error it raises stops the
// exporting, drops the pages still waiting and is raised again by Finish.
class TkmPageExportThread {
public:
    TkmPageExportThread(std::function<void(TkmTakenPage&)> exportPage, std::size_t capacity);
    // Drops the pages still waiting and waits for the thread.
    ~TkmPageExportThread();
    TkmPageExportThread(const TkmPageExportThread&) = delete;
    TkmPageExportThread& operator=(const TkmPageExportThread&) = delete;

    // Queues a page, waiting while the queue is full. False, with the page
    // dropped, once an export has failed.
    bool Put(TkmTakenPage page);
    bool Failed() const;
    // Waits until every queued page is exported and the thread has ended;
    // raises the error of a failed export.
    void Finish();

private:
    void run();
    void stop(bool dropWaiting);

    const std::function<void(TkmTakenPage&)> exportPage_;
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_.
    std::deque<TkmTakenPage> waiting_;
    bool closed_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};
