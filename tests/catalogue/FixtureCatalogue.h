#pragma once

#include "CatalogueLocation.h"
#include "ModuleRecord.h"
#include "TestServer.h"

#include <QList>
#include <QString>
#include <memory>

// A module catalogue for a test, as a Varno.dat or on a fresh database of the test server,
// holding the same rows in the same order either way, so that one test runs on both. The
// server's database has the README's roles and grants; it is dropped with the object.
class FixtureCatalogue {
public:
    enum class Kind { File, Server };

    // `rows` in that order; the files go into `dir`, which outlives the object.
    FixtureCatalogue(Kind kind, const QString &dir, const QList<ModuleRecord> &rows);
    // The shipped seed table.
    FixtureCatalogue(Kind kind, const QString &dir);

    bool isValid() const { return valid_; }
    bool onServer() const { return database_ != nullptr; }

    // Where the store finds it; on the server as `role`.
    CatalogueLocation location(const QString &role = QStringLiteral("postgres")) const;
    // The same as a user writes it: the file's path or the server's URI.
    QString text(const QString &role = QStringLiteral("postgres")) const;

    // Runs one statement on the table outside the store, as its owner.
    bool exec(const QString &sql) const;

private:
    void fill(Kind kind);

    QString filePath_;
    std::unique_ptr<ScratchDatabase> database_;
    bool valid_ = false;
};
