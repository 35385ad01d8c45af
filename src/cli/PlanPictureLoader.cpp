/*
 * Loads the plan-picture module and calls its entry function. The entry is accepted only when its
 * version text equals this program's exactly; otherwise the module is refused with both versions
 * named.
 */
#include "PlanPictureLoader.h"

#include "AppVersion.h"
#include "ProgramModule.h"

Result<const PlanPictureEntry *> LoadPlanPictureModule() {
    const QString what = QStringLiteral("画配置图的模块");
    const auto resolved = ResolveProgramModule(planPictureModuleFile, planPictureEntryName, what);
    if (!resolved)
        return resolved.notice();
    const PlanPictureEntry *entry = reinterpret_cast<PlanPictureEntryFunction>(*resolved)();
    if (qstrcmp(entry->version, AppVersion::text) != 0)
        return NoticeText(QStringLiteral("%1 %2 是 %3 版的，本程序是 %4 版")
                              .arg(what, QString::fromLatin1(planPictureModuleFile),
                                   QLatin1String(entry->version), QLatin1String(AppVersion::text)));
    return entry;
}
