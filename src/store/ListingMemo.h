#pragma once

#include "CheckedFileMemo.h"
#include "StoreEngine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A table file's listing in one order, kept in the per-user cache folder beside the
// fingerprint of the file state it was read from. Reading 100,000 names from the file's index
// was most of the time a start over a large table took; a table that stands as it stood at the
// last start is listed from here instead. Best effort, like the whole-file check's memo: a memo
// that is missing, of another state, cut short or garbled is ignored and the table is read.
class ListingMemo {
public:
    // An empty folder remembers nothing.
    ListingMemo(QString memoFolder, QString orderName)
        : memoFolder_(std::move(memoFolder)), orderName_(std::move(orderName)) {}

    // Listings of this many table-and-order pairs stay in the folder; writing one more removes
    // the oldest, so tables tried once do not fill the cache for good.
    static constexpr int rememberedListings = 32;

    bool isEnabled() const { return !memoFolder_.isEmpty(); }
    std::optional<Listing> recall(const FileFingerprint &fingerprint) const;
    void remember(const FileFingerprint &fingerprint, const Listing &listing) const;
    // Removes every listing of the table at `absolutePath` kept in `memoFolder`, in any order.
    static void forget(const QString &memoFolder, const QString &absolutePath);

private:
    static QString pathKey(const QString &absolutePath);
    QString memoPath(const FileFingerprint &fingerprint) const;
    void forgetAllBut(const QString &keptPath) const;

    QString memoFolder_;
    QString orderName_;
};
