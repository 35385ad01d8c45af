#include "SenderStore.h"

#include <QSet>

namespace {

Result<void> checkList(const QList<SenderModel> &senders) {
    if (senders.isEmpty())
        return NoticeText(QStringLiteral("发送器表至少要有一行，没有保存。"));
    QSet<QString> names;
    for (const SenderModel &sender : senders) {
        const QString name = sender.name.trimmed();
        if (name.isEmpty())
            return NoticeText(QStringLiteral("发送器的名称不能为空，没有保存。"));
        if (names.contains(name.toLower()))
            return NoticeText(QStringLiteral("发送器“%1”重复，没有保存。").arg(name));
        names.insert(name.toLower());
        if (sender.ports < 1 || sender.ports > 1000 || sender.pixelLimit < 1)
            return NoticeText(
                QStringLiteral("发送器“%1”的网口数和带载像素上限都应至少是 1，没有保存。")
                    .arg(name));
    }
    return {};
}

} // namespace

const QList<SenderModel> &GenericSenders() {
    static const QList<SenderModel> senders{
        {QStringLiteral("双网口发送器"), 2, 1300000},
        {QStringLiteral("四网口发送器"), 4, 2300000},
    };
    return senders;
}

std::optional<SenderModel> FindSender(const QList<SenderModel> &senders, const QString &name) {
    for (const SenderModel &sender : senders)
        if (sender.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return sender;
    return std::nullopt;
}

SenderStore::SenderStore(QString filePath)
    : SenderStore(CatalogueLocation::file(std::move(filePath))) {}

SenderStore::SenderStore(const CatalogueLocation &catalogue)
    : engine_(MakeStoreEngine(catalogue)) {}

SenderStore::~SenderStore() {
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
        if (!row.ports || !row.pixelLimit || *row.ports < 1 || *row.ports > 1000 ||
            *row.pixelLimit < 1)
            return NoticeText(QStringLiteral("发送器表中「%1」一行的数值无效。").arg(row.name));
        senders.append(SenderModel{row.name, int(*row.ports), *row.pixelLimit});
    }
    if (senders.isEmpty())
        return GenericSenders();
    return senders;
}

Result<void> SenderStore::save(const QList<SenderModel> &senders) {
    if (!engine_->isOpen())
        return NoticeText(QStringLiteral("数据文件未打开。"));
    if (engine_->isReadOnly())
        return NoticeText(engine_->readOnlyText(QStringLiteral("发送器表没有保存。")));
    if (auto checked = checkList(senders); !checked)
        return checked;
    QList<SenderRow> rows;
    for (const SenderModel &sender : senders)
        rows.append({sender.name.trimmed(), qint64(sender.ports), sender.pixelLimit});
    return engine_->replaceSenders(rows);
}
