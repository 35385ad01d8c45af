#pragma once

#include <QObject>
#include <QString>

class Prompts;
class QKeyEvent;
class QWidget;

// Whether the user has typed into a window since it opened or last saved: an edit of a text
// field or picker, or a table cell the user changed. What the window writes itself never
// counts, so refreshing a figure does not make a window ask.
class TypedWork : public QObject {
public:
    // Watches every field, picker and table below `window` that exists now.
    explicit TypedWork(QWidget *window);

    bool pending() const { return pending_; }
    void saved() { pending_ = false; }
    // What the user did through the window's own buttons, such as a row added or removed.
    void changedByUser() { pending_ = true; }

private:
    bool pending_ = false;
};

// Escape closes a dialog; with typed work pending it first asks (是/否), as the editors do.
// Returns true when the key was Escape and handled here (the window then stays or is rejected).
bool EscapeAfterAsking(QKeyEvent *event, QWidget *window, const TypedWork &work, Prompts &prompts,
                       const QString &title);
