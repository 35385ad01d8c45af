/*
 * Starts the check on its own thread from the constructor. Because thread_ is the last member, the
 * mutex, condition variable and flags exist before run begins. run publishes its connection in
 * running_ under the mutex so the destructor can interrupt it, then records the verdict and wakes
 * verdict(). The destructor sets stopping_, interrupts any running statement and joins the thread.
 */
#include "PagesCheckThread.h"

#include "EngineErrorText.h"

#include <QDir>

#include <sqlite3.h>

PagesCheckThread::PagesCheckThread(const QString &filePath, const QString &shownPath, Check check,
                                   std::function<void(const Result<void> &)> whenDone)
    : thread_([this, filePath, shownPath, check = std::move(check),
               whenDone = std::move(whenDone)] { run(filePath, shownPath, check, whenDone); }) {}

PagesCheckThread::~PagesCheckThread() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        if (running_ != nullptr)
            sqlite3_interrupt(running_);
    }
    thread_.join();
}

Result<void> PagesCheckThread::verdict() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return verdict_.has_value(); });
    return *verdict_;
}

void PagesCheckThread::run(const QString &filePath, const QString &shownPath, const Check &check,
                           const std::function<void(const Result<void> &)> &whenDone) {
    sqlite3 *handle = nullptr;
    // Read-only and never created: the check only reads, and the file is the one the owner has
    // already opened.
    const int opened = sqlite3_open_v2(QDir::toNativeSeparators(filePath).toUtf8().constData(),
                                       &handle, SQLITE_OPEN_READONLY, nullptr);
    Result<void> found;
    if (opened != SQLITE_OK) {
        found = NoticeText(
            QStringLiteral("数据文件「%1」无法读取：%2").arg(shownPath, EngineErrorText(handle)));
    } else {
        // Another desk saving meanwhile holds the file for a moment, as for the owner's reads.
        sqlite3_busy_timeout(handle, 5000);
        // Tested under the same lock that publishes the handle: if the destructor took the lock
        // first, the check never starts; if it took the lock afterwards, it finds the handle and
        // interrupts it.
        bool go = false;
        {
            const std::lock_guard lock(mutex_);
            go = !stopping_;
            if (go)
                running_ = handle;
        }
        if (go)
            found = check(handle, shownPath);
        const std::lock_guard lock(mutex_);
        running_ = nullptr;
    }
    // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed on both
    // paths.
    sqlite3_close(handle);

    bool stopped = false;
    {
        const std::lock_guard lock(mutex_);
        stopped = stopping_;
    }
    if (!stopped && whenDone)
        whenDone(found);
    const std::lock_guard lock(mutex_);
    verdict_ = found;
    ended_.notify_all();
}
