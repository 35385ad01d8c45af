#include "ServerConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

Result<QSqlDatabase> OpenServerConnection(const ServerAddress &server,
                                          const QString &connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        QSqlDatabase::removeDatabase(connectionName);
        return NoticeText(QStringLiteral("无法加载 PostgreSQL 数据库驱动（Debian 软件包 "
                                         "libqt6sql6-psql）。"));
    }
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.database);
    db.setUserName(server.user);
    db.setConnectOptions(server.connectOptions);
    if (!db.open()) {
        const QString why = ServerErrorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return NoticeText(QStringLiteral("无法连接模组参数库（%1）：%2").arg(server.shown, why));
    }
    return db;
}

bool IsPermissionError(const QSqlError &error) {
    return error.nativeErrorCode() == ServerErrorCode::insufficientPrivilege;
}

QString ServerErrorText(const QSqlError &error) {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

Result<void> CheckServerSchema(QSqlDatabase &db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select max(version) from catalogue_schema")) || !query.next()) {
        if (query.lastError().nativeErrorCode() == ServerErrorCode::undefinedTable)
            return NoticeText(QStringLiteral("数据库中没有模组参数库（先用 ledestimate-cli "
                                             "catalogue init 建立）。"));
        return NoticeText(
            QStringLiteral("无法读取模组参数库的版本：%1").arg(ServerErrorText(query.lastError())));
    }
    const int version = query.value(0).toInt();
    if (version > ServerSchemaVersion)
        return NoticeText(QStringLiteral("模组参数库的版本（%1）比本程序新（%2），请更新程序。")
                              .arg(version)
                              .arg(ServerSchemaVersion));
    return {};
}
