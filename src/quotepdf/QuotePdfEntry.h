#pragma once

#include "InstallPlan.h"
#include "ProjectQuote.h"
#include "Quote.h"
#include "Result.h"

class QCoreApplication;

// ledestimate-cli loads the quote's PDF writer only when asked for a PDF, so that every other
// command starts without QtGui and the dozens of libraries it pulls in. The loaded module hands
// back these calls through one C function, looked up by name.
struct QuotePdfEntry {
    // The program version the module was built with; a module of another build is refused.
    const char *version;
    // A QGuiApplication (offscreen unless QT_QPA_PLATFORM says otherwise): the painter needs the
    // font database of a GUI application.
    QCoreApplication *(*makeApplication)(int &argc, char **argv);
    Result<void> (*savePdf)(const Quote &quote, const QString &path);
    Result<void> (*saveProjectPdf)(const ProjectQuote &quote, const QString &path);
    // The quote with the installer's sheet as a further page.
    Result<void> (*savePdfWithPlan)(const Quote &quote, const InstallPlan &plan,
                                    const QString &path);
};

inline constexpr char quotePdfEntryName[] = "ledestimate_quote_pdf_entry";
using QuotePdfEntryFunction = const QuotePdfEntry *(*)();

// The module's file name, beside the program in a build tree; installed in the folder
// LEDESTIMATE_QUOTE_PDF_FOLDER names relative to the program's.
inline constexpr char quotePdfModuleFile[] = "ledestimate-quote-pdf.so";
