#pragma once

#include "EstimateForm.h"
#include "ModuleRecord.h"
#include "RecentCache.h"
#include "Result.h"

#include <QString>
#include <optional>

class ModuleStore;

// Finds modules by name in an open store and remembers the recent answers. A batch asks for the
// same few names thousands of times, and nothing changes the table while this program runs; one
// that names a whole large catalogue keeps only the most recent few thousand.
class ModuleLookup {
public:
    static constexpr std::size_t keptAnswers = 4096;

    explicit ModuleLookup(const ModuleStore &store, std::size_t kept = keptAnswers)
        : store_(store), answers_(kept) {}

    // The first row of that name (Latin letters in any case), as the window's lookup finds it;
    // std::nullopt when the table has no such module, a Notice when the query itself failed.
    Result<std::optional<ModuleRecord>> find(const QString &name);

    // A finder for the calculations, which know no failed query: one reads as no module, so
    // callers look each name up with find() first to tell the two apart. It refers to this
    // lookup, which must outlive it.
    ModuleFinder finder() {
        return [this](const QString &name) {
            const auto found = find(name);
            return found ? *found : std::nullopt;
        };
    }

private:
    const ModuleStore &store_;
    RecentCache<QString, std::optional<ModuleRecord>> answers_;
};
