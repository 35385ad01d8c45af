#include "ModuleLookup.h"

#include "ModuleStore.h"

namespace {

Notice unreadable(const Notice &engine) {
    return NoticeText(QStringLiteral("读不出模组参数表：%1").arg(engine.text));
}

} // namespace

Result<std::optional<ModuleRecord>> ModuleLookup::find(const QString &name) {
    if (const std::optional<ModuleRecord> *known = answers_.find(name))
        return *known;

    // A failed query is not remembered: it says nothing about the module.
    auto first = store_.firstByName(name);
    if (!first)
        return unreadable(first.notice());
    return answers_.insert(name, std::move(*first));
}
