/*
 * Wraps a ServerModuleTable so that every StoreEngine call goes through one of two templates:
 * reads through read(), which may reconnect and run the action again, and changes through
 * change(), which reconnects before sending but never sends a second time after a loss. opened_
 * records that open() succeeded; until then every call passes straight to the table. reconnect()
 * closes the table, connects anew with ConnectServer and opens the table on the new connection,
 * turning each failure into a notice headed by the caller's text. tookLong() compares the time an
 * attempt took with half the address's timeout.
 */
#include "ReconnectingServerTable.h"

#include "ServerConnection.h"

#include <QElapsedTimer>

namespace {

const QString readFailed = QStringLiteral("读取模组参数库失败");

} // namespace

ReconnectingServerTable::ReconnectingServerTable(ServerAddress server)
    : server_(server), table_(std::move(server)) {}

Result<void> ReconnectingServerTable::open() {
    // Cleared first so that a failed open leaves the wrapper closed, and later calls then go
    // straight to the table with no reconnect attempt.
    opened_ = false;
    auto opened = table_.open();
    opened_ = opened.ok();
    return opened;
}

void ReconnectingServerTable::close() {
    opened_ = false;
    table_.close();
}

// Whether the session took so long to fail that connecting again now would keep the desk
// waiting well past the address's timeout: a server that restarted drops its sessions at once,
// a network that went silent is only given up after that timeout.
bool ReconnectingServerTable::tookLong(const QElapsedTimer &clock) const {
    // With timeoutSeconds of 30 the limit is 15000 ms, so a failure after 16 s counts as long; the
    // qint64 cast keeps the multiplication out of int range.
    return clock.elapsed() > qint64(server_.timeoutSeconds) * 1000 / 2;
}

Result<void> ReconnectingServerTable::reconnect(const QString &failed) const {
    // The old session is closed before connecting, whether or not the new connection then
    // succeeds.
    table_.close();
    auto made = ConnectServer(server_, QStringLiteral("server"), ServerWork::Desk);
    if (const auto *failure = std::get_if<ConnectFailure>(&made)) {
        // A server that is away gets its own text telling the user to try again once it is back;
        // any other failure is described by ConnectFailureText.
        if (IsServerAway(failure->fault))
            return NoticeText(
                QStringLiteral("%1：模组参数库暂时连不上，%2。服务器恢复后可再试一次。")
                    .arg(failed, failure->reason));
        return NoticeText(
            QStringLiteral("%1：%2").arg(failed, ConnectFailureText(server_, *failure)));
    }
    // The catalogue may have been replaced meanwhile: it is checked as at the start.
    if (auto opened = table_.openOn(std::move(std::get<SqlConnection>(made))); !opened)
        return NoticeText(QStringLiteral("%1：%2").arg(failed, opened.notice().text));
    return {};
}

template <typename Action>
auto ReconnectingServerTable::read(const QString &failed, Action action,
                                   const std::function<bool()> &repeatable) const {
    using Outcome = decltype(action());
    // Before a successful open() no reconnect is attempted: the action runs as is and reports
    // whatever the table says.
    if (!opened_)
        return action();
    // The session was already closed, for example by an earlier reconnect that failed: connect
    // first, then run the action just once.
    if (!table_.isOpen()) {
        if (auto back = reconnect(failed); !back)
            return Outcome(back.notice());
        return action();
    }
    // The clock times only this one attempt, so tookLong() judges how long this failure took to
    // show.
    QElapsedTimer clock;
    clock.start();
    auto outcome = action();
    // A failure while the table still answers came from the action itself, not from a lost
    // session, so it is returned unchanged; an empty `repeatable` counts as repeatable.
    if (outcome.ok() || table_.answers())
        return outcome;
    // A network gone silent already took its time to tell; the next action tries again.
    if (tookLong(clock) || (repeatable && !repeatable()))
        return outcome;
    // Reading twice does no harm.
    if (auto back = reconnect(failed); !back)
        return Outcome(back.notice());
    return action();
}

template <typename Action>
auto ReconnectingServerTable::change(const QString &failed, Action action) {
    using Outcome = decltype(action());
    if (!opened_)
        return action();
    QElapsedTimer clock;
    clock.start();
    // Here the clock measures how long isOpen() and answers() took to find the session gone; a
    // slow verdict reports the lost connection rather than making the desk wait on a reconnect as
    // well.
    if (!table_.isOpen() || !table_.answers()) {
        if (tookLong(clock))
            return Outcome(
                NoticeText(QStringLiteral("%1：%2").arg(failed, ServerMessage::connectionLost)));
        if (auto back = reconnect(failed); !back)
            return Outcome(back.notice());
    }
    // The change runs once; nothing below sends it again.
    auto outcome = action();
    if (outcome.ok() || table_.answers())
        return outcome;
    // Lost after the session had just answered: the change may have reached the server and
    // been stored before the answer was lost. Sending it again could store it twice.
    return Outcome(NoticeText(QStringLiteral("%1：这次改动送出时与模组参数库的连接断开了，"
                                             "不知道服务器是否已经存下。服务器恢复后请重新"
                                             "打开查看。")
                                  .arg(failed)));
}

Result<Listing> ReconnectingServerTable::listRows(RowOrder order) const {
    return read(readFailed, [&] { return table_.listRows(order); });
}

Result<Listing> ReconnectingServerTable::listRowsByColumn(const QString &column,
                                                          bool descending) const {
    return read(readFailed, [&] { return table_.listRowsByColumn(column, descending); });
}

Result<Listing> ReconnectingServerTable::findByName(const QString &name) const {
    return read(readFailed, [&] { return table_.findByName(name); });
}

Result<std::optional<TableState>> ReconnectingServerTable::tableState() const {
    return read(readFailed, [&] { return table_.tableState(); });
}

Result<QList<Result<StoredRow>>>
ReconnectingServerTable::readRows(const QList<qint64> &keys) const {
    return read(readFailed, [&] { return table_.readRows(keys); });
}

Result<void>
ReconnectingServerTable::walkRows(RowOrder order,
                                  const std::function<bool(const ModuleRecord &)> &row) const {
    // Set as soon as the first row reaches the caller, which makes the action no longer
    // repeatable, so a reconnect cannot hand the same rows on twice.
    bool handedOn = false;
    const auto counted = [&](const ModuleRecord &record) {
        handedOn = true;
        return row(record);
    };
    return read(
        readFailed, [&] { return table_.walkRows(order, counted); }, [&] { return !handedOn; });
}

Result<void>
ReconnectingServerTable::walkNames(RowOrder order,
                                   const std::function<bool(const QString &)> &name) const {
    // Same guard as in walkRows, for names.
    bool handedOn = false;
    const auto counted = [&](const QString &one) {
        handedOn = true;
        return name(one);
    };
    return read(
        readFailed, [&] { return table_.walkNames(order, counted); }, [&] { return !handedOn; });
}

Result<void> ReconnectingServerTable::insertRow(const ModuleRecord &record) {
    return change(QStringLiteral("添加记录失败"), [&] { return table_.insertRow(record); });
}

Result<StoredRow> ReconnectingServerTable::updateRow(qint64 key,
                                                     const std::optional<StoredRow> &shown,
                                                     const ModuleRecord &record) {
    return change(QStringLiteral("修改记录失败"),
                  [&] { return table_.updateRow(key, shown, record); });
}

Result<void> ReconnectingServerTable::deleteRow(qint64 key, const std::optional<StoredRow> &shown) {
    return change(QStringLiteral("删除记录失败"), [&] { return table_.deleteRow(key, shown); });
}

// Price and sender reads carry their own heading rather than readFailed.
Result<std::optional<QList<PriceEntry>>> ReconnectingServerTable::readPrices() const {
    return read(QStringLiteral("读不出单价表"), [&] { return table_.readPrices(); });
}

Result<std::optional<QList<PriceEntry>>>
ReconnectingServerTable::readPricesFor(const QStringList &moduleNames) const {
    return read(QStringLiteral("读不出单价表"), [&] { return table_.readPricesFor(moduleNames); });
}

Result<PriceSaveOutcome>
ReconnectingServerTable::savePrices(const QList<PriceEntryChange> &changes) {
    return change(QStringLiteral("单价表没有保存"), [&] { return table_.savePrices(changes); });
}

Result<std::optional<QList<SenderRow>>> ReconnectingServerTable::readSenders() const {
    return read(QStringLiteral("读不出发送器表"), [&] { return table_.readSenders(); });
}

Result<void> ReconnectingServerTable::replaceSenders(const QList<SenderRow> &senders) {
    return change(QStringLiteral("发送器表没有保存"),
                  [&] { return table_.replaceSenders(senders); });
}
