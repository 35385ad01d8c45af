#include "QuotePdfLoader.h"

#include "AppVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Before any QCoreApplication exists, so applicationDirPath() cannot be asked yet.
QString programFolder() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

} // namespace

Result<const QuotePdfEntry *> LoadQuotePdfModule() {
    const QDir folder(programFolder());
    const QDir installedFolder(
        QDir::cleanPath(folder.filePath(QStringLiteral(LEDESTIMATE_QUOTE_PDF_FOLDER))));
    const QString fileName = QString::fromLatin1(quotePdfModuleFile);
    QString path = folder.filePath(fileName);
    if (!QFileInfo::exists(path))
        path = installedFolder.filePath(fileName);
    if (!QFileInfo::exists(path))
        return NoticeText(QStringLiteral("找不到写 PDF 的模块 %1（应在 %2 或 %3）")
                              .arg(fileName, folder.path(), installedFolder.path()));
    QLibrary module(path);
    const auto entryOf = reinterpret_cast<QuotePdfEntryFunction>(module.resolve(quotePdfEntryName));
    if (!entryOf)
        return NoticeText(
            QStringLiteral("写 PDF 的模块 %1 无法载入：%2").arg(path, module.errorString()));
    const QuotePdfEntry *entry = entryOf();
    if (qstrcmp(entry->version, AppVersion::text) != 0)
        return NoticeText(
            QStringLiteral("写 PDF 的模块 %1 是 %2 版的，本程序是 %3 版")
                .arg(path, QLatin1String(entry->version), QLatin1String(AppVersion::text)));
    // Stays loaded for the rest of the process: the application it makes lives until the end.
    return entry;
}
