#pragma once

#include "CatalogueLocation.h"
#include "PriceList.h"
#include "Result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The price list in the catalogue, in its own table 单价表 beside the module table, which it
// never touches: in Varno.dat or on the team's server. One row per price: 类别 (模组, 电源, 固定,
// 费率), 名称, 数值 (fen for a price, basis points for a rate) and 重量克 (grams per module).
// Standard SQL with bound values only, so the same statements serve another engine.
class PriceStore {
public:
    explicit PriceStore(QString filePath);
    explicit PriceStore(const CatalogueLocation &catalogue);
    ~PriceStore();
    PriceStore(const PriceStore &) = delete;
    PriceStore &operator=(const PriceStore &) = delete;

    // Opens the existing file; never creates it.
    Result<void> open();
    void close();

    // The stored price list; a file without the price table gives the empty list with the
    // default rates.
    Result<PriceList> load() const;

    // Replaces the whole price list in one transaction, creating the table on the first save.
    // On any failure the file keeps what it held before.
    Result<void> save(const PriceList &prices);

private:
    QString filePath_;
    std::optional<ServerAddress> server_;
    QString readOnlyReason_;
    QString connectionName_;
    QSqlDatabase database_;
};

// The name of the price table, and the statement that creates it on either engine.
QString PriceTableName();
QString PriceTableDefinition();
