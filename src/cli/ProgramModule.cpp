/*
 * Finds a shared library of this program by file name, first beside the executable and then in its
 * installed folder, and resolves one entry point from it.
 */
#include "ProgramModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Before any QCoreApplication exists, so applicationDirPath() cannot be asked yet.
QString programFolder() {
    // /proc/self/exe names the running executable on Linux; canonicalFilePath follows its links,
    // and path() drops the file name.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

} // namespace

Result<QFunctionPointer> ResolveProgramModule(const char *fileName, const char *entryName,
                                              const QString &what) {
    const QDir folder(programFolder());
    const QDir installedFolder(
        QDir::cleanPath(folder.filePath(QStringLiteral(LEDESTIMATE_QUOTE_PDF_FOLDER))));
    const QString file = QString::fromLatin1(fileName);
    QString path = folder.filePath(file);
    if (!QFileInfo::exists(path))
        path = installedFolder.filePath(file);
    if (!QFileInfo::exists(path))
        return NoticeText(QStringLiteral("找不到%1 %2（应在 %3 或 %4）")
                              .arg(what, file, folder.path(), installedFolder.path()));
    // resolve loads the library. A QLibrary going out of scope does not unload it, so the returned
    // pointer stays usable.
    QLibrary module(path);
    const QFunctionPointer entry = module.resolve(entryName);
    if (!entry)
        return NoticeText(
            QStringLiteral("%1 %2 无法载入：%3").arg(what, path, module.errorString()));
    return entry;
}
