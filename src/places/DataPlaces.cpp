#include "DataPlaces.h"

#include "SafeSave.h"
#include "SqliteFileHeader.h"
#include "UserPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString tableName = QStringLiteral("Varno.dat");
const QString settingsName = QStringLiteral("ledestimate.ini");

// A database is at least one page; an empty or cut-off copy is not.
constexpr qsizetype smallestPage = 512;

bool isWholeDatabaseFile(const QByteArray &content) {
    return content.size() >= smallestPage && SqliteFileHeader::hasSignature(content);
}

} // namespace

DataPlaceFacts CurrentDataPlaceFacts() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    return DataPlaceFacts{
        programFolder,
        QFileInfo(programFolder).isWritable(),
        CurrentUserPlaces().dataFolder,
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(LEDESTIMATE_SHIPPED_TABLE))),
    };
}

DataPlaces LocateDataPlaces(const DataPlaceFacts &facts) {
    const QDir program(facts.programFolder);
    const QDir user(facts.userFolder);
    // The shipped table marks an installed program even where the folder is writable (an
    // administrator, or a private prefix): its data must not mix with the programs in bin/.
    const bool installed = !facts.programFolderWritable || QFileInfo::exists(facts.shippedTable);
    const auto place = [&](const QString &name) {
        const QString beside = program.filePath(name);
        return QFileInfo::exists(beside) || !installed ? beside : user.filePath(name);
    };

    DataPlaces places{place(tableName), place(settingsName), QString()};
    if (installed && !QFileInfo::exists(places.moduleTablePath))
        places.seedToCopy = facts.shippedTable;
    return places;
}

Result<void> CopyShippedTable(const DataPlaces &places) {
    if (places.seedToCopy.isEmpty())
        return {};
    const QString &target = places.moduleTablePath;
    QFile seed(places.seedToCopy);
    if (!seed.open(QIODevice::ReadOnly))
        return NoticeText(QStringLiteral("找不到随程序安装的模组参数表 %1，无法为您建立 %2")
                              .arg(QDir::toNativeSeparators(places.seedToCopy),
                                   QDir::toNativeSeparators(target)));
    const QByteArray content = seed.readAll();
    if (!isWholeDatabaseFile(content))
        return NoticeText(QStringLiteral("随程序安装的模组参数表 %1 不完整，没有复制到 %2")
                              .arg(QDir::toNativeSeparators(places.seedToCopy),
                                   QDir::toNativeSeparators(target)));

    const QString folder = QFileInfo(target).absolutePath();
    if (auto made = MakePrivateFolder(folder); !made)
        return NoticeText(
            QStringLiteral("无法建立文件夹 %1，模组参数表 %2 没有复制")
                .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(target)));

    // Another start of the program may have finished its copy meanwhile; that one may already
    // hold the user's first edits. A new file, not QFile::copy: the copy must be writable by its
    // user although the shipped table is read-only, and it must appear whole or not at all.
    if (QFileInfo::exists(target))
        return {};
    if (auto copied = SaveBytes(target, content); !copied)
        return NoticeText(QStringLiteral("无法把模组参数表复制到 %1：%2")
                              .arg(QDir::toNativeSeparators(target), copied.notice().text));
    return {};
}

Result<DataPlaces> PrepareDataPlaces(const DataPlaceFacts &facts) {
    DataPlaces places = LocateDataPlaces(facts);
    if (auto copied = CopyShippedTable(places); !copied)
        return copied.notice();
    places.seedToCopy.clear();
    return places;
}
