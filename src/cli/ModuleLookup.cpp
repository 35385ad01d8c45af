#include "ModuleLookup.h"

#include "ModuleStore.h"

std::optional<ModuleRecord> ModuleLookup::find(const QString &name) {
    lastError_.clear();
    const auto known = answers_.constFind(name);
    if (known != answers_.constEnd())
        return *known;

    const auto rows = store_.findByName(name);
    std::optional<ModuleRecord> answer;
    if (rows && rows->count() > 0) {
        const auto record = rows->current();
        if (record)
            answer = *record;
        else
            lastError_ = record.notice().text;
    } else if (!rows) {
        lastError_ = rows.notice().text;
    }
    // Not remembered: a failed query says nothing about the module.
    if (!lastError_.isEmpty())
        return std::nullopt;
    answers_.insert(name, answer);
    return answer;
}
