#pragma once

#include "AppSettings.h"
#include "RecordingSeams.h"
#include "UiContext.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

// Everything a gate or the notes window needs, over a private copy of the shipped settings file.
class GateTestHarness {
public:
    explicit GateTestHarness(const QByteArray &settingsText = shippedSettings())
        : settingsPath_(writeSettings(settingsText)),
          settings(settingsPath_), context{prompts, processEnd, opener, settings,
                                           CatalogueLocation()} {}

    static QByteArray shippedSettings() {
        QFile file(QStringLiteral(SHIPPED_SETTINGS));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the shipped settings file %s", SHIPPED_SETTINGS);
        return file.readAll();
    }

    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;

private:
    QString writeSettings(const QByteArray &text) {
        if (!dir_.isValid())
            qFatal("no temporary folder");
        const QString path = dir_.filePath(QStringLiteral("ledestimate.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QTemporaryDir dir_;
    QString settingsPath_;

public:
    AppSettings settings;
    UiContext context;
};

// The headless platform keeps the opacity on the widget but cannot show it and says so on
// every fade; that says nothing about the windows under test.
inline void silenceOpacityWarnings() {
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (message.contains(QLatin1String("does not support setting window opacity")))
                return;
            previous(type, context, message);
        });
}
