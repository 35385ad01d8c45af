#include "ServerConnection.h"

#include <QSqlError>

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
