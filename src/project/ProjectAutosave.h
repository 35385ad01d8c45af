#pragma once

#include "Project.h"
#include "Result.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

// The autosave copy of one open project, so that a killed program loses at most two seconds of
// work. The copy lives in the per-user autosave folder, one per open project, and is locked
// while its program runs: a second program that opens the same project is refused, and a copy
// whose lock outlived its program is one to offer for restoring. A clean close removes it.
class ProjectAutosave : public QObject {
    Q_OBJECT

public:
    // The longest a change waits before it is written.
    static constexpr int delayMs = 1000;

    explicit ProjectAutosave(QString folder, QObject *parent = nullptr);
    ~ProjectAutosave() override;

    // Takes the copy of the project saved at `projectPath` (empty for one never saved). Refused
    // while another running program holds it.
    Result<void> begin(const QString &projectPath);
    // The project changed: it is written within delayMs.
    void changed(const Project &project);
    // Writes a pending change now.
    Result<void> flush();
    // The clean close: removes the copy and lets go of it.
    void finish();

    QString copyPath() const { return copyPath_; }

signals:
    // A write that failed, for the window to show; the project stays open and unsaved.
    void writeFailed(const QString &message);

private:
    QString folder_;
    QString projectPath_;
    QString copyPath_;
    std::unique_ptr<QLockFile> lock_;
    std::optional<Project> pending_;
    QTimer timer_;
};

// A copy left behind by a program that ended without closing cleanly.
struct LeftAutosave {
    QString copyPath;
    QString projectPath; // where the project was saved; empty for one never saved
    Project project;
};

// The copies in `folder` that no running program holds, readable ones only.
QList<LeftAutosave> LeftAutosaves(const QString &folder);

// Restoring or refusing a left copy removes it, so it is offered once.
void DiscardAutosave(const QString &copyPath);
