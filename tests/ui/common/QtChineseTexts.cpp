// Compiled into every window test: Qt's own buttons read in Chinese there as in the program.
#include "QtTranslation.h"

#include <QCoreApplication>

namespace {

void loadQtChineseTexts() {
    if (const Result<void> loaded = InstallQtChineseTexts(*QCoreApplication::instance()); !loaded)
        qFatal("%s", qPrintable(loaded.notice().text));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(loadQtChineseTexts)
