/*
 * Loads the PDF writer module, takes its entry table and refuses a module whose version text
 * differs from this program's.
 */
#include "QuotePdfLoader.h"

#include "AppVersion.h"
#include "ProgramModule.h"

Result<const QuotePdfEntry *> LoadQuotePdfModule() {
    const QString what = QStringLiteral("写 PDF 的模块");
    const auto resolved = ResolveProgramModule(quotePdfModuleFile, quotePdfEntryName, what);
    if (!resolved)
        return resolved.notice();
    // The resolved symbol is called as the module's entry function. Its version string must match
    // AppVersion::text exactly, or the notice names both versions.
    const QuotePdfEntry *entry = reinterpret_cast<QuotePdfEntryFunction>(*resolved)();
    if (qstrcmp(entry->version, AppVersion::text) != 0)
        return NoticeText(QStringLiteral("%1 %2 是 %3 版的，本程序是 %4 版")
                              .arg(what, QString::fromLatin1(quotePdfModuleFile),
                                   QLatin1String(entry->version), QLatin1String(AppVersion::text)));
    return entry;
}
