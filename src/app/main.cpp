#include "AppWindows.h"
#include "Fonts.h"
#include "ModuleStore.h"
#include "frm_modifydata.h"

#include <QApplication>
#include <QIcon>

// The program takes no arguments and keeps its data beside itself: Varno.dat (the module
// table) and ledestimate.ini (signature, message title, gate password hashes).
int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/auxiliary/icon.png")));
    InstallSongSubstitution();

    MessageBoxPrompts prompts;
    ImmediateProcessEnd processEnd;
    AppWindows windows(prompts, processEnd, AppSettings::defaultPath(), ModuleStore::defaultPath());
    frm_modifydata estimateWindow(windows.context());
    if (!estimateWindow.load())
        return 1;
    estimateWindow.show();
    return QApplication::exec();
}
