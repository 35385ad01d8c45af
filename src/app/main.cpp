#include "AppWindows.h"
#include "CatalogueLocation.h"
#include "DataPlaces.h"
#include "FirstPaintExit.h"
#include "Fonts.h"
#include "QtTranslation.h"
#include "ServerCopy.h"
#include "UserPlaces.h"
#include "frm_modifydata.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

// The program takes no arguments. Its data, Varno.dat (the module table) and ledestimate.ini
// (signature, message title, gate password hashes), is beside it in a build folder and in the
// user's own data folder when installed; DataPlaces decides which. The setting Catalogue may
// name another Varno.dat or a team's server instead.
int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ledestimate"));
    // Lets the desktop match the window to its menu entry and icon.
    QApplication::setDesktopFileName(QStringLiteral("ledestimate"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/auxiliary/icon.png")));
    InstallSongSubstitution();
    if (const Result<void> translated = InstallQtChineseTexts(app); !translated)
        qWarning("%s", qPrintable(translated.notice().text)); // the program works on in English

    MessageBoxPrompts prompts;
    ImmediateProcessEnd processEnd;
    const DataPlaceFacts facts = CurrentDataPlaceFacts();
    const Result<DataPlaces> places = PrepareDataPlaces(facts);
    if (!places) {
        const Notice &notice = places.notice();
        const QString title = notice.title.isEmpty() ? AppSettings().messageTitle() : notice.title;
        prompts.show(nullptr, {title, notice.text});
        return 1;
    }
    const UserPlaces userPlaces = CurrentUserPlaces();
    const AppSettings settings(places->settingsPath);
    auto chosen = ChooseCatalogue(settings.catalogue(), places->moduleTablePath,
                                  QFileInfo(places->settingsPath).absolutePath());
    if (!chosen) {
        prompts.show(nullptr, {settings.messageTitle(), chosen.notice().text});
        return 1;
    }
    chosen->cacheFolder = userPlaces.memoFolder();
    const QString serverCopy = ServerCopyPath(userPlaces.dataFolder, chosen->server);
    const auto catalogue = CatalogueAtStart(*chosen, serverCopy, prompts, settings.messageTitle());
    if (!catalogue)
        return 1;
    AppWindows windows(prompts, processEnd, places->settingsPath, *catalogue);
    frm_modifydata estimateWindow(windows.context());
    estimateWindow.rememberInputsIn(userPlaces.estimateWindowState());
    if (!estimateWindow.load())
        return 1;
    ExitAfterFirstPaintWhenAsked(estimateWindow);
    ShowCatalogueStatus(estimateWindow, *catalogue, serverCopy);
    estimateWindow.show();
    windows.offerLeftProjects(estimateWindow, &estimateWindow);
    return QApplication::exec();
}
