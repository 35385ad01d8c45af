#include "QuoteNumber.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

QString QuoteSequenceFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/ledestimate");
}

Result<QString> TakeQuoteNumber(const QString &folder, const QDate &today) {
    if (!QDir().mkpath(folder))
        return NoticeText(QStringLiteral("无法建立文件夹「%1」，报价编号没有取到。")
                              .arg(QDir::toNativeSeparators(folder)));
    const QString path = folder + QStringLiteral("/quote-sequence.txt");
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(5000))
        return NoticeText(QStringLiteral("报价编号正被另一个程序使用，请稍后再试。"));

    qint64 last = 0;
    QFile current(path);
    if (current.open(QIODevice::ReadOnly))
        last = std::max<qint64>(0, current.readAll().trimmed().toLongLong());
    current.close();
    const qint64 next = last + 1;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(next) + '\n') < 0 ||
        !file.commit())
        return NoticeText(QStringLiteral("报价编号没有存下：%1").arg(file.errorString()));
    return today.toString(QStringLiteral("yyyyMMdd")) + u'-' +
           QStringLiteral("%1").arg(next, 4, 10, QChar(u'0'));
}
