#pragma once

#include <QString>
#include <utility>
#include <variant>

// A message for the user: the title and text of one message box, in Chinese. Every layer
// reports what it could not do as a Notice, so the window, the command line and the tests all
// show the same words.
struct Notice {
    QString title;
    QString text;
    bool informationIcon = false;
    friend bool operator==(const Notice &, const Notice &) = default;
};

// What an operation gives: its value, or the Notice that says why there is none. The one way a
// failure travels through store, settings, calculations and command line; nothing is swallowed,
// and a caller cannot read a value that is not there without asking first.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Notice notice) : state_(std::in_place_index<1>, std::move(notice)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(state_); }
    T &value() & { return std::get<0>(state_); }
    T &&value() && { return std::get<0>(std::move(state_)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const Notice &notice() const { return std::get<1>(state_); }

private:
    std::variant<T, Notice> state_;
};

// An operation that gives nothing but success or a Notice.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Notice notice) : notice_(std::move(notice)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Notice &notice() const { return notice_; }

private:
    Notice notice_;
    bool failed_ = false;
};

// A notice with only a text, for failures whose message box takes the program's usual title.
inline Notice NoticeText(QString text) {
    return Notice{QString(), std::move(text)};
}
