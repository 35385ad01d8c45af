#pragma once

#include "CatalogueLocation.h"
#include "Result.h"
#include "SenderList.h"
#include "StoreEngine.h"

#include <QString>
#include <memory>

// The senders table 发送器表 beside the module table and the price list, in Varno.dat or on the
// team's server, through the catalogue's engine: 名称, 网口数, 带载像素上限. A catalogue without
// the table has the generic senders; the first save creates it.
class SenderStore {
public:
    explicit SenderStore(QString filePath);
    explicit SenderStore(const CatalogueLocation &catalogue);
    ~SenderStore();
    SenderStore(const SenderStore &) = delete;
    SenderStore &operator=(const SenderStore &) = delete;

    // Opens the existing catalogue; never creates it.
    Result<void> open();
    void close();

    Result<QList<SenderModel>> load() const;
    // Replaces the whole table in one transaction; on any failure it keeps what it held. An
    // empty list, a blank or repeated name and counts below 1 are refused.
    Result<void> save(const QList<SenderModel> &senders);

private:
    std::unique_ptr<StoreEngine> engine_;
};
