#include "StoreEngine.h"

#include "FileEngine.h"
#include "ReconnectingServerTable.h"

QString PriceTableName() {
    return QStringLiteral("单价表");
}

QString PriceTableDefinition() {
    return QStringLiteral("create table 单价表 (类别 varchar(16) not null, 名称 varchar(200) not "
                          "null, 数值 bigint, 重量克 bigint, primary key (类别, 名称))");
}

std::unique_ptr<StoreEngine> MakeStoreEngine(const CatalogueLocation &location) {
    if (location.isServer)
        return std::make_unique<ReconnectingServerTable>(location.server);
    return std::make_unique<FileEngine>(location.filePath, location.cacheFolder,
                                        location.readOnlyReason);
}
