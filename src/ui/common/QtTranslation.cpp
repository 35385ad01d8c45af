#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

Result<void> InstallQtChineseTexts(QCoreApplication &app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&app);
    // By name, not by the machine's locale: the interface is Chinese on every machine.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        delete translator;
        return NoticeText(
            QStringLiteral("找不到 Qt 的中文翻译 qtbase_zh_CN.qm（%1），标准按钮将显示英文；"
                           "请安装 qt6-translations-l10n")
                .arg(folder));
    }
    QCoreApplication::installTranslator(translator);
    return {};
}
