#include "AppVersion.h"
#include "QuotePdf.h"
#include "QuotePdfEntry.h"

#include <QGuiApplication>

namespace {

QCoreApplication *makeApplication(int &argc, char **argv) {
    // A command line needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
}

const QuotePdfEntry entry{AppVersion::text, makeApplication, SaveQuotePdf, SaveProjectQuotePdf};

} // namespace

extern "C" Q_DECL_EXPORT const QuotePdfEntry *ledestimate_quote_pdf_entry() {
    return &entry;
}
