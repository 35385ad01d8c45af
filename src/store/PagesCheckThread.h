#pragma once

#include "Result.h"

#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;

// A whole-file check run on a thread of its own, over a read-only connection of its own, so a
// window can paint before every page of a large table has been read. The owner waits for the
// verdict whenever it needs it; going away stops a check still running, and a stopped check
// reports nothing.
class PagesCheckThread {
public:
    using Check = std::function<Result<void>(sqlite3 *handle, const QString &shownPath)>;
    // `check` reads the file through the handle it is given; `whenDone` runs on the thread once
    // the verdict is in, before verdict() returns it.
    PagesCheckThread(const QString &filePath, const QString &shownPath, Check check,
                     std::function<void(const Result<void> &)> whenDone);
    ~PagesCheckThread();
    PagesCheckThread(const PagesCheckThread &) = delete;
    PagesCheckThread &operator=(const PagesCheckThread &) = delete;

    // Waits for the check to end and gives its verdict.
    Result<void> verdict();

private:
    void run(const QString &filePath, const QString &shownPath, const Check &check,
             const std::function<void(const Result<void> &)> &whenDone);

    std::mutex mutex_;
    std::condition_variable ended_;
    std::optional<Result<void>> verdict_;
    sqlite3 *running_ = nullptr; // the thread's connection while the check runs
    bool stopping_ = false;
    std::thread thread_;
};
