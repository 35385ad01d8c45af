/*
 * Keeps a crash-recovery copy of the open project in a folder and guards it with a lock file
 * beside it. begin takes the lock. changed stores the latest project and starts a single-shot
 * timer, whose timeout runs flush to write the project's JSON with the saved path added. finish
 * deletes the copy and releases the lock. LeftAutosaves looks through the folder for copies whose
 * lock it can take.
 */
#include "ProjectAutosave.h"

#include "ProjectFile.h"
#include "SafeSave.h"
#include "UserPlaces.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString copySuffix = QStringLiteral(".autosave.ledproj");
// An extra member added to the project JSON, naming the file the copy belongs to; LeftAutosaves
// reads it back.
const QString projectPathMember = QStringLiteral("autosaveOf");

QString lockPathOf(const QString &copyPath) {
    return copyPath + QStringLiteral(".lock");
}

} // namespace

ProjectAutosave::ProjectAutosave(QString folder, QObject *parent)
    : QObject(parent), folder_(std::move(folder)) {
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (const auto written = flush(); !written)
            emit writeFailed(written.notice().text);
    });
}

ProjectAutosave::~ProjectAutosave() {
    // Destroyed without finish() the copy stays, as after a crash: nothing is lost.
    if (lock_)
        lock_->unlock();
}

Result<void> ProjectAutosave::begin(const QString &projectPath) {
    // Ending the previous session first deletes its copy and releases its lock, so calling begin
    // twice never holds two locks.
    finish();
    if (!MakePrivateFolder(folder_))
        return NoticeText(QStringLiteral("无法建立自动保存文件夹「%1」。").arg(folder_));
    // One copy per project file; a project never saved gets a name of its own.
    const QString key =
        projectPath.isEmpty()
            ? QStringLiteral("new-%1-%2")
                  .arg(QCoreApplication::applicationPid())
                  .arg(QDateTime::currentMSecsSinceEpoch())
            : QString::fromLatin1(
                  QCryptographicHash::hash(QFileInfo(projectPath).absoluteFilePath().toUtf8(),
                                           QCryptographicHash::Sha1)
                      .toHex()
                      .left(16));
    // The key is the first 16 hex digits of the SHA-1 of the absolute path, so the same project
    // reached by different relative paths maps to one copy and one lock.
    const QString copyPath = QDir(folder_).filePath(key + copySuffix);
    auto lock = std::make_unique<QLockFile>(lockPathOf(copyPath));
    // A lock whose program is gone is taken over; a live one refuses.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return NoticeText(QStringLiteral("另一个程序正在编辑工程「%1」，不能同时打开。")
                              .arg(QDir::toNativeSeparators(projectPath)));
    // The members change only once the lock is held; a refused begin leaves the object idle, since
    // finish has already run.
    lock_ = std::move(lock);
    projectPath_ = projectPath;
    copyPath_ = copyPath;
    return {};
}

void ProjectAutosave::changed(const Project &project) {
    // Changes before begin or after finish are not kept.
    if (!lock_)
        return;
    pending_ = project;
    // The timer is not restarted while it runs, so a write comes at most delayMs after the first
    // unwritten change even during constant editing; later changes only replace the pending
    // project.
    if (!timer_.isActive())
        timer_.start();
}

Result<void> ProjectAutosave::flush() {
    timer_.stop();
    if (!lock_ || !pending_)
        return {};
    // The project's JSON is parsed back into an object so the path member can be added before it
    // is written.
    QJsonObject root = QJsonDocument::fromJson(ProjectJson(*pending_)).object();
    root.insert(projectPathMember, projectPath_);
    auto written = SaveBytes(copyPath_, QJsonDocument(root).toJson(QJsonDocument::Indented));
    // After a failed write the project stays pending, so the next flush tries to write it again.
    if (written)
        pending_.reset();
    return written;
}

void ProjectAutosave::finish() {
    timer_.stop();
    pending_.reset();
    if (!lock_)
        return;
    // Pending changes were dropped above; a clean close keeps no copy at all.
    QFile::remove(copyPath_);
    lock_->unlock();
    lock_.reset();
    copyPath_.clear();
}

QList<LeftAutosave> LeftAutosaves(const QString &folder) {
    QList<LeftAutosave> left;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*") + copySuffix}, QDir::Files)) {
        const QString copyPath = dir.filePath(name);
        // Holding the lock while reading means a program that starts the same project at this
        // moment is refused rather than sharing the copy.
        QLockFile lock(lockPathOf(copyPath));
        lock.setStaleLockTime(0);
        // Held by a running program: that program's own copy.
        if (!lock.tryLock(0))
            continue;
        const auto project = LoadProjectFile(copyPath);
        QFile file(copyPath);
        QString projectPath;
        // The size check comes before readAll, so a huge file is not read just to find the path;
        // without the path the copy is still offered as never saved.
        if (file.open(QIODevice::ReadOnly) && file.size() <= maxProjectFileBytes)
            projectPath = QJsonDocument::fromJson(file.readAll())
                              .object()
                              .value(projectPathMember)
                              .toString();
        lock.unlock();
        // Unreadable copies are skipped but stay on disk.
        if (project)
            left.append(LeftAutosave{copyPath, projectPath, *project});
    }
    return left;
}

void DiscardAutosave(const QString &copyPath) {
    QFile::remove(copyPath);
}
