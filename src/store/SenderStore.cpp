/*
 * Sits over the catalogue's StoreEngine: load() turns the stored SenderRows into SenderModels,
 * falling back to GenericSenders when the table is missing or empty, and save() checks the list
 * and replaces every row of the table.
 */
#include "SenderStore.h"

SenderStore::SenderStore(QString filePath)
    : SenderStore(CatalogueLocation::file(std::move(filePath))) {}

SenderStore::SenderStore(const CatalogueLocation &catalogue)
    : engine_(MakeStoreEngine(catalogue)) {}

SenderStore::~SenderStore() {
    // The destructor closes the engine, so a store that is never closed explicitly still ends its
    // session.
    close();
}

Result<void> SenderStore::open() {
    return engine_->open();
}

void SenderStore::close() {
    engine_->close();
}

Result<QList<SenderModel>> SenderStore::load() const {
    const auto rows = engine_->readSenders();
    if (!rows)
        return rows.notice();
    if (!rows->has_value())
        return GenericSenders();
    QList<SenderModel> senders;
    for (const SenderRow &row : **rows) {
        // One row with a missing or out-of-range count fails the whole load and names that row,
        // rather than being skipped.
        if (!row.ports || !row.pixelLimit || *row.ports < 1 || *row.ports > maxSenderPorts ||
            *row.pixelLimit < 1 || *row.pixelLimit > maxSenderPixels)
            return NoticeText(QStringLiteral("发送器表中「%1」一行的数值无效。").arg(row.name));
        senders.append(SenderModel{row.name, int(*row.ports), *row.pixelLimit});
    }
    // A table that exists but is empty also gives the generic senders.
    if (senders.isEmpty())
        return GenericSenders();
    return senders;
}

Result<void> SenderStore::save(const QList<SenderModel> &senders) {
    // The checks run in this order: open, then read-only, then content, each ending with the "not
    // saved" clause.
    if (!engine_->isOpen())
        return NoticeText(QStringLiteral("数据文件未打开。"));
    if (engine_->isReadOnly())
        return NoticeText(engine_->readOnlyText(QStringLiteral("发送器表没有保存。")));
    if (auto checked = CheckSenders(senders); !checked)
        return NoticeText(checked.notice().text + QStringLiteral("发送器表没有保存。"));
    QList<SenderRow> rows;
    for (const SenderModel &sender : senders)
        rows.append({sender.name.trimmed(), qint64(sender.ports), sender.pixelLimit});
    return engine_->replaceSenders(rows);
}
