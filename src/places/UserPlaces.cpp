/*
 * Maps one user's files onto two folders: a data folder for kept files and a cache folder for
 * files that can be rebuilt. Each path joins a fixed name onto one of these folders or onto a
 * subfolder derived from them. CurrentUserPlaces picks the two folders from LEDESTIMATE_HOME or
 * from Qt's standard per-user locations. MakePrivateFolder creates a folder chain that only its
 * owner can read.
 */
#include "UserPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

QString under(const QString &folder, const char *name) {
    return QDir(folder).filePath(QString::fromLatin1(name));
}

} // namespace

// Quote numbers live directly in the data folder, with no subfolder of their own.
QString UserPlaces::quoteNumberFolder() const {
    return dataFolder;
}

QString UserPlaces::memoFolder() const {
    return under(cacheFolder, "memos");
}

QString UserPlaces::checkedTableMemo() const {
    return under(memoFolder(), "checked-tables");
}

QString UserPlaces::estimateWindowState() const {
    return under(dataFolder, "estimate-window.json");
}

QString UserPlaces::autosaveFolder() const {
    return under(dataFolder, "autosave");
}

QString UserPlaces::projectAutosaveFolder() const {
    return under(autosaveFolder(), "projects");
}

QString UserPlaces::recentProjects() const {
    return under(dataFolder, "recent-projects.txt");
}

QString UserPlaces::quoteProfile() const {
    return under(dataFolder, "quote-profile.json");
}

QString UserPlaces::quoteLogo() const {
    return under(dataFolder, "quote-logo.png");
}

UserPlaces UserPlacesUnder(const QString &home) {
    // absolutePath and then cleanPath make every place absolute and free of "." and "..", so a
    // relative home such as "x/../y" resolves to the absolute y. The cache then sits at
    // "<home>/cache", and memos at "<home>/cache/memos".
    const QString folder = QDir::cleanPath(QDir(home).absolutePath());
    return UserPlaces{folder, under(folder, "cache")};
}

UserPlaces CurrentUserPlaces() {
    // A variable that is set but empty counts as unset.
    const QString home = qEnvironmentVariable("LEDESTIMATE_HOME");
    if (!home.isEmpty())
        return UserPlacesUnder(home);
    return UserPlaces{QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                      QStandardPaths::writableLocation(QStandardPaths::CacheLocation)};
}

Result<void> MakePrivateFolder(const QString &folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // A folder that already exists is accepted as it is; its permissions are not checked or
    // changed.
    if (QFileInfo(path).isDir())
        return {};
    // From the top down, so that each folder this call adds is made 0700 at once, never
    // tightened later.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString made;
    for (const QString &part : parts) {
        made += u'/' + part;
        if (QFileInfo(made).isDir())
            continue;
        // EEXIST is tolerated for a folder created between the isDir check and mkdir. The 0700
        // mode is further masked by the umask, so a new folder never gets wider access than its
        // owner.
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST)
            return NoticeText(QStringLiteral("无法建立文件夹「%1」：%2")
                                  .arg(QDir::toNativeSeparators(made),
                                       QString::fromLocal8Bit(std::strerror(errno))));
    }
    return {};
}
