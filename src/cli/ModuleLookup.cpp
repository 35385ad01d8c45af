#include "ModuleLookup.h"

#include "ModuleStore.h"

std::optional<ModuleRecord> ModuleLookup::find(const QString &name) {
    lastError_.clear();
    const auto known = answers_.constFind(name);
    if (known != answers_.constEnd())
        return *known;

    QString error;
    RowCursor rows = store_.findByName(name, &error);
    if (!error.isEmpty()) {
        // Not remembered: a failed query says nothing about the module.
        lastError_ = error;
        return std::nullopt;
    }
    std::optional<ModuleRecord> answer;
    if (rows.count() > 0) {
        rows.moveFirst();
        answer = rows.current();
    }
    answers_.insert(name, answer);
    return answer;
}
