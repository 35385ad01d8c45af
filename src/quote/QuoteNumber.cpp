#include "QuoteNumber.h"

#include "SafeSave.h"
#include "UserPlaces.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

QString QuoteSequenceFolder() {
    return CurrentUserPlaces().quoteNumberFolder();
}

Result<QString> TakeQuoteNumber(const QString &folder, const QDate &today) {
    if (!MakePrivateFolder(folder))
        return NoticeText(QStringLiteral("无法建立文件夹「%1」，报价编号没有取到。")
                              .arg(QDir::toNativeSeparators(folder)));
    const QString path = folder + QStringLiteral("/quote-sequence.txt");
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(5000)) {
        if (lock.error() == QLockFile::LockFailedError)
            return NoticeText(QStringLiteral("报价编号正被另一个程序使用，请稍后再试。"));
        // A full disk or a folder that cannot be written: nobody holds the number.
        return NoticeText(QStringLiteral("报价编号没有取到：无法在文件夹「%1」中写文件。")
                              .arg(QDir::toNativeSeparators(folder)));
    }

    qint64 last = 0;
    QFile current(path);
    if (current.open(QIODevice::ReadOnly))
        last = std::max<qint64>(0, current.readAll().trimmed().toLongLong());
    current.close();
    const qint64 next = last + 1;

    // A number handed out must never come again: a failed save hands out none and leaves the
    // last one in place.
    if (auto saved = SaveBytes(path, QByteArray::number(next) + '\n'); !saved)
        return NoticeText(QStringLiteral("报价编号没有存下：%1").arg(saved.notice().text));
    return today.toString(QStringLiteral("yyyyMMdd")) + u'-' +
           QStringLiteral("%1").arg(next, 4, 10, QChar(u'0'));
}
