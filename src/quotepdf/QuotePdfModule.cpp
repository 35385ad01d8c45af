/*
 * Fills the module's one exported table of PDF calls: an application maker defaulting to the
 * offscreen platform, the quote and project savers, and a saver adding the installation plan as an
 * extra page.
 */
#include "AppVersion.h"
#include "PlanDrawing.h"
#include "QuotePdf.h"
#include "QuotePdfEntry.h"

#include <QGuiApplication>

namespace {

QCoreApplication *makeApplication(int &argc, char **argv) {
    // A command line needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set before this constructor runs, since the application picks
    // its platform when built.
    return new QGuiApplication(argc, argv);
}

Result<void> saveWithPlan(const Quote &quote, const InstallPlan &plan, const QString &path) {
    return SaveQuotePdf(quote, path, [&plan](QPainter &painter, const QRectF &page) {
        PaintInstallPlan(painter, plan, page);
    });
}

const QuotePdfEntry entry{AppVersion::text, makeApplication, SaveQuotePdf, SaveProjectQuotePdf,
                          saveWithPlan};

} // namespace

// Returns the address of a static object, so the pointer stays valid while the module is loaded.
extern "C" Q_DECL_EXPORT const QuotePdfEntry *ledestimate_quote_pdf_entry() {
    return &entry;
}
