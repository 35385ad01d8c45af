#pragma once

#include "EstimateForm.h"
#include "ModuleRecord.h"

#include <QHash>
#include <QString>
#include <optional>

class ModuleStore;

// Finds modules by name in an open store and remembers every answer. A batch asks for the same
// few names thousands of times, and nothing changes the table while this program runs.
class ModuleLookup {
public:
    explicit ModuleLookup(const ModuleStore &store) : store_(store) {}

    // The first row of that name (Latin letters in any case), as the window's lookup finds it.
    std::optional<ModuleRecord> find(const QString &name);

    // The engine's text when the last lookup failed as a query, empty when it only found nothing.
    const QString &lastError() const { return lastError_; }

    // Every answer so far, by the name asked for. A batch reads it from several threads once all
    // its names have been looked up; the store itself stays on the thread that opened it.
    const QHash<QString, std::optional<ModuleRecord>> &answers() const { return answers_; }

    // A finder for the calculations; it refers to this lookup, which must outlive it.
    ModuleFinder finder() {
        return [this](const QString &name) { return find(name); };
    }

private:
    const ModuleStore &store_;
    QHash<QString, std::optional<ModuleRecord>> answers_;
    QString lastError_;
};
