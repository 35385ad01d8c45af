#include "ListingMemo.h"

#include "OwnFiles.h"
#include "SafeSave.h"
#include "UserPlaces.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The memo's layout: this header, then the table's path, the row ids, each name's length in
// UTF-16 units (-1 for a name that is NULL) and all names one after the other. The check sum
// covers everything after the header, so a memo garbled anywhere is never believed.
struct Header {
    char magic[8];
    quint32 version;
    quint32 rows;
    qint64 sizeBytes;
    qint64 modifiedMs;
    quint32 changeCounter;
    quint32 pathUnits;
    quint64 textUnits;
    quint64 checkSum;
};

constexpr char memoMagic[8] = {'l', 'e', 'd', 'l', 'i', 's', 't', '\0'};
// Moves whenever what a listing holds or how it is ordered changes.
constexpr quint32 memoVersion = 1;

quint64 checkSumOf(const char *data, qsizetype bytes) {
    return quint64(qHash(QByteArrayView(data, bytes), size_t(0)));
}

// Copies `count` values of T from the memo at `offset`, which moves past them; false when the
// memo ends before.
template <typename T>
bool take(const QByteArray &memo, qsizetype &offset, qsizetype count, T *into) {
    const qsizetype bytes = count * qsizetype(sizeof(T));
    if (count < 0 || memo.size() - offset < bytes)
        return false;
    if (bytes > 0)
        std::memcpy(into, memo.constData() + offset, size_t(bytes));
    offset += bytes;
    return true;
}

template <typename T> void put(QByteArray &memo, const T *values, qsizetype count) {
    memo.append(reinterpret_cast<const char *>(values), count * qsizetype(sizeof(T)));
}

} // namespace

QString ListingMemo::pathKey(const QString &absolutePath) {
    return QString::fromLatin1(
        QCryptographicHash::hash(absolutePath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString ListingMemo::memoPath(const FileFingerprint &fingerprint) const {
    return QDir(memoFolder_)
        .filePath(
            QStringLiteral("listing-%1-%2").arg(orderName_, pathKey(fingerprint.absolutePath)));
}

std::optional<Listing> ListingMemo::recall(const FileFingerprint &fingerprint) const {
    if (!isEnabled())
        return std::nullopt;
    if (!IsPrivateFolder(memoFolder_))
        return std::nullopt;
    // No listing of a table takes more room than the table itself: each row of the file holds
    // its name (two bytes a character at most in the memo against at least one in the file)
    // and far more than the memo's twelve bytes of row id and length.
    const qint64 largestMemo = qint64(sizeof(Header)) + 2 * fingerprint.absolutePath.size() +
                               4 * std::max<qint64>(fingerprint.sizeBytes, 0) + 4096;
    const auto read = ReadOwnFile(memoPath(fingerprint), largestMemo);
    if (!read)
        return std::nullopt;
    const QByteArray &memo = *read;

    Header header{};
    qsizetype offset = 0;
    if (!take(memo, offset, 1, &header) ||
        std::memcmp(header.magic, memoMagic, sizeof memoMagic) != 0 ||
        header.version != memoVersion || header.sizeBytes != fingerprint.sizeBytes ||
        header.modifiedMs != fingerprint.modifiedMs ||
        header.changeCounter != fingerprint.changeCounter ||
        // Sizes first: a garbled count must not make room for billions of rows.
        quint64(header.pathUnits) * 2 + quint64(header.rows) * 12 +
                quint64(std::min<quint64>(header.textUnits, quint64(memo.size()))) * 2 !=
            quint64(memo.size() - offset) ||
        checkSumOf(memo.constData() + offset, memo.size() - offset) != header.checkSum)
        return std::nullopt;

    QString path(qsizetype(header.pathUnits), Qt::Uninitialized);
    if (!take(memo, offset, path.size(), path.data()) || path != fingerprint.absolutePath)
        return std::nullopt;
    Listing listing;
    const qsizetype rows = qsizetype(header.rows);
    listing.rowIds.resize(rows);
    QList<qint32> lengths(rows);
    if (!take(memo, offset, rows, listing.rowIds.data()) ||
        !take(memo, offset, rows, lengths.data()))
        return std::nullopt;
    const qsizetype textUnits = qsizetype(header.textUnits);
    if (memo.size() - offset != textUnits * 2)
        return std::nullopt;
    // Names are made one by one from the text, each checked against what is left of it.
    const char16_t *text = reinterpret_cast<const char16_t *>(memo.constData() + offset);
    qsizetype used = 0;
    listing.names.reserve(rows);
    for (const qint32 length : lengths) {
        if (length < 0) {
            listing.names.append(QString());
            continue;
        }
        if (length > textUnits - used)
            return std::nullopt;
        listing.names.append(QString(reinterpret_cast<const QChar *>(text + used), length));
        used += length;
    }
    if (used != textUnits)
        return std::nullopt;
    return listing;
}

void ListingMemo::remember(const FileFingerprint &fingerprint, const Listing &listing) const {
    // A state written in the last moments may change again unseen, as for the whole-file check.
    if (!isEnabled() || listing.rowIds.size() != listing.names.size() ||
        listing.rowIds.size() > qsizetype(std::numeric_limits<qint32>::max()) ||
        QDateTime::currentMSecsSinceEpoch() - fingerprint.modifiedMs < CheckedFileMemo::settleMs)
        return;

    QList<qint32> lengths;
    lengths.reserve(listing.names.size());
    qsizetype textUnits = 0;
    for (const QString &name : listing.names) {
        lengths.append(name.isNull() ? -1 : qint32(name.size()));
        textUnits += name.size();
    }
    Header header{};
    std::memcpy(header.magic, memoMagic, sizeof memoMagic);
    header.version = memoVersion;
    header.rows = quint32(listing.rowIds.size());
    header.sizeBytes = fingerprint.sizeBytes;
    header.modifiedMs = fingerprint.modifiedMs;
    header.changeCounter = fingerprint.changeCounter;
    header.pathUnits = quint32(fingerprint.absolutePath.size());
    header.textUnits = quint64(textUnits);

    QByteArray memo;
    memo.reserve(qsizetype(sizeof header) + fingerprint.absolutePath.size() * 2 +
                 listing.rowIds.size() * 12 + textUnits * 2);
    put(memo, &header, 1);
    put(memo, fingerprint.absolutePath.constData(), fingerprint.absolutePath.size());
    put(memo, listing.rowIds.constData(), listing.rowIds.size());
    put(memo, lengths.constData(), lengths.size());
    for (const QString &name : listing.names)
        put(memo, name.constData(), name.size());
    header.checkSum = checkSumOf(memo.constData() + sizeof header, memo.size() - sizeof header);
    std::memcpy(memo.data(), &header, sizeof header);

    if (!UsePrivateFolder(memoFolder_))
        return;
    const QString path = memoPath(fingerprint);
    if (SaveBytes(path, memo))
        forgetAllBut(path);
}

void ListingMemo::forget(const QString &memoFolder, const QString &absolutePath) {
    if (memoFolder.isEmpty())
        return;
    const QString key = pathKey(absolutePath);
    const QDir folder(memoFolder);
    for (const QString &name : folder.entryList({QStringLiteral("listing-*-") + key}, QDir::Files))
        QFile::remove(folder.filePath(name));
}

void ListingMemo::forgetAllBut(const QString &keptPath) const {
    const QDir folder(memoFolder_);
    const QFileInfoList memos =
        folder.entryInfoList({QStringLiteral("listing-*")}, QDir::Files, QDir::Time);
    const QString keptFile = QFileInfo(keptPath).absoluteFilePath();
    int kept = 1; // the one just written, whatever its time stamp's rank
    for (const QFileInfo &memo : memos)
        if (memo.absoluteFilePath() != keptFile && ++kept > rememberedListings)
            QFile::remove(memo.absoluteFilePath());
}
