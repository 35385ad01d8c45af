#include "ServerPages.h"

Result<void> ReadServerPages(QSqlDatabase &db, const QString &select, int pageRows,
                             const ServerRowVisitor &eachRow, const ServerReadFailure &failure) {
    // One cursor at a time per session: a read runs to its end (or fails) before the next.
    static const QString cursorName = QStringLiteral("ledestimate_pages");
    QSqlQuery query(db);
    // Not forward-only: the driver then takes each page as one result, where forward-only has
    // libpq copy every row into a result of its own, a tenth of a walk's instructions. A
    // page is small, so holding one whole is no burden.
    query.setForwardOnly(false);
    if (!query.exec(QStringLiteral("declare %1 no scroll cursor for %2").arg(cursorName, select)))
        return failure(query.lastError());
    const QString fetch = QStringLiteral("fetch forward %1 from %2").arg(pageRows).arg(cursorName);
    for (;;) {
        if (!query.exec(fetch))
            return failure(query.lastError());
        int rows = 0;
        while (query.next()) {
            ++rows;
            auto readOn = eachRow(query);
            if (!readOn)
                return readOn.notice();
            if (!*readOn)
                return {};
        }
        if (query.lastError().isValid())
            return failure(query.lastError());
        if (rows < pageRows)
            break;
    }
    if (!query.exec(QStringLiteral("close %1").arg(cursorName)))
        return failure(query.lastError());
    return {};
}
