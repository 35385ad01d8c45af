#include "FixtureCatalogue.h"

#include "CatalogueCopy.h"
#include "FixtureTable.h"
#include "ServerConnection.h"
#include "ServerSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

FixtureCatalogue::FixtureCatalogue(Kind kind, const QString &dir, const QList<ModuleRecord> &rows)
    : filePath_(CreateFixtureTable(dir, rows)) {
    fill(kind);
}

FixtureCatalogue::FixtureCatalogue(Kind kind, const QString &dir) : filePath_(CopySeedTable(dir)) {
    fill(kind);
}

// The server gets the file's rows by push, the way a team fills its catalogue.
void FixtureCatalogue::fill(Kind kind) {
    if (filePath_.isEmpty())
        return;
    if (kind == Kind::File) {
        valid_ = true;
        return;
    }
    database_ = std::make_unique<ScratchDatabase>();
    if (!database_->isValid())
        return;
    const QString connection = QStringLiteral("fixture-%1").arg(database_->name());
    bool created = false;
    {
        auto db = OpenServerConnection(database_->address(), connection);
        const auto schema = db ? CreateServerSchema(db->database()) : Result<void>(db.notice());
        if (!schema)
            qWarning("%s", qPrintable(schema.notice().text));
        created = schema.ok();
    }
    const auto pushed = created ? PushCatalogue(filePath_, database_->address(), false)
                                : Result<CopiedRows>(NoticeText(QString()));
    if (created && !pushed)
        qWarning("%s", qPrintable(pushed.notice().text));
    valid_ = pushed && RunSetupScript(database_->name(), QStringLiteral("catalogue-grants.sql"));
}

CatalogueLocation FixtureCatalogue::location(const QString &role) const {
    if (!database_)
        return CatalogueLocation::file(filePath_);
    CatalogueLocation location;
    location.isServer = true;
    location.server = database_->address(role);
    return location;
}

QString FixtureCatalogue::text(const QString &role) const {
    return database_ ? database_->uri(role) : filePath_;
}

bool FixtureCatalogue::exec(const QString &sql) const {
    if (database_)
        return RunAsSuperuser(database_->name(), {sql});
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fixture-raw");
        db.setDatabaseName(filePath_);
        QSqlQuery query(db);
        ok = db.open() && query.exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase("fixture-raw");
    return ok;
}
