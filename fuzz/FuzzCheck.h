#pragma once

#include "FormatNumber.h"
#include "ParseNumber.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: a failed promise ends the run as a crash, so libFuzzer keeps the
// input that broke it.

[[noreturn]] inline void FuzzFailed(const char *promise, const QString &detail) {
    std::fprintf(stderr, "broken promise: %s\n  %s\n", promise, qPrintable(detail));
    std::abort();
}

inline void FuzzRequire(bool kept, const char *promise, const QString &detail = {}) {
    if (!kept)
        FuzzFailed(promise, detail);
}

// A text a result field may hold: empty, or a number exactly as FormatNumber writes it.
inline bool IsFieldNumber(const QString &text) {
    return text.isEmpty() || FormatNumber(ParseNumber(text)) == text;
}

// Qt's plugins (the SQLite driver) and its text codecs want an application object.
inline void FuzzStartQt() {
    static int argc = 1;
    static char name[] = "ledestimate-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}
