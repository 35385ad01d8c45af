/*
 * Turns SQLite failures into a short Chinese meaning, followed by the engine's own text in
 * brackets. All three entry points end in the code-and-text form. The QSqlError one recovers a
 * code from the text when the driver's code is missing or generic. The handle one reads the
 * handle's last extended code and message.
 */
#include "EngineErrorText.h"

#include <QSqlError>

#include <sqlite3.h>

namespace {

QString meaningOf(int resultCode) {
    // Masking keeps the primary code of an extended one: SQLITE_IOERR_READ (266) & 0xff gives 10,
    // SQLITE_IOERR.
    switch (resultCode & 0xff) {
    case SQLITE_READONLY:
        return QStringLiteral("参数表是只读的，不能修改");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("参数表正被另一个程序使用，请稍后再试");
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足");
    case SQLITE_IOERR:
        return QStringLiteral("读写磁盘时出错");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("参数表已损坏");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开参数表文件");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有访问参数表的权限");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    default:
        return QStringLiteral("参数表的数据库引擎出错");
    }
}

} // namespace

QString EngineErrorText(int resultCode, const QString &engineText) {
    const QString meaning = meaningOf(resultCode);
    const QString detail = engineText.trimmed();
    // Blank or whitespace-only text gives the meaning alone, with no empty brackets.
    if (detail.isEmpty())
        return meaning;
    return QStringLiteral("%1（%2）").arg(meaning, detail);
}

QString EngineErrorText(const QSqlError &error) {
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    bool isCode = false;
    int code = error.nativeErrorCode().toInt(&isCode);
    // The driver does not always hand on the engine's own code (a failed step may come as a
    // generic error); the engine's text for each common cause tells it then.
    if (!isCode || code <= 0 || (code & 0xff) == SQLITE_ERROR) {
        code = SQLITE_ERROR;
        const QByteArray text = detail.toUtf8();
        // The loop never breaks, so the last cause whose text prefixes the detail wins. Text
        // matching none stays SQLITE_ERROR and gets the default meaning.
        for (const int cause : {SQLITE_READONLY, SQLITE_BUSY, SQLITE_LOCKED, SQLITE_FULL,
                                SQLITE_IOERR, SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_CANTOPEN,
                                SQLITE_PERM, SQLITE_AUTH, SQLITE_NOMEM})
            if (text.startsWith(sqlite3_errstr(cause)))
                code = cause;
    }
    return EngineErrorText(code, detail);
}

QString EngineErrorText(sqlite3 *handle) {
    // A null handle has no message to read, so only the generic meaning is returned.
    if (handle == nullptr)
        return meaningOf(SQLITE_ERROR);
    return EngineErrorText(sqlite3_extended_errcode(handle),
                           QString::fromUtf8(sqlite3_errmsg(handle)));
}
