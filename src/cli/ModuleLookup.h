#pragma once

#include "EstimateForm.h"
#include "ModuleRecord.h"
#include "Result.h"

#include <QHash>
#include <QString>
#include <optional>

class ModuleStore;

// Finds modules by name in an open store and remembers every answer. A batch asks for the same
// few names thousands of times, and nothing changes the table while this program runs.
class ModuleLookup {
public:
    explicit ModuleLookup(const ModuleStore &store) : store_(store) {}

    // The first row of that name (Latin letters in any case), as the window's lookup finds it;
    // std::nullopt when the table has no such module, a Notice when the query itself failed.
    Result<std::optional<ModuleRecord>> find(const QString &name);

    // Every answer so far, by the name asked for. A batch reads it from several threads once all
    // its names have been looked up; the store itself stays on the thread that opened it.
    const QHash<QString, std::optional<ModuleRecord>> &answers() const { return answers_; }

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
    QHash<QString, std::optional<ModuleRecord>> answers_;
};
