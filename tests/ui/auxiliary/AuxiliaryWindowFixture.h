/*
 * Builds an isolated context for one window test: a temporary folder with its own ini file holding
 * the signature, recording objects for prompts, process end and window opening, and settings tied
 * to that ini.
 */
#pragma once

#include "AppSettings.h"
#include "Fonts.h"
#include "RecordingSeams.h"
#include "UiContext.h"

#include <QDir>
#include <QList>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

// Everything a window needs, with the signature read from a settings file of its own.
struct AuxiliaryWindowFixture {
    static inline const QString signature = QStringLiteral("测试签名");

    AuxiliaryWindowFixture() {
        InstallSongSubstitution();
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("MakerSignature"), signature);
    }

    QString iniPath() const { return folder.filePath(QStringLiteral("ledestimate.ini")); }

    QTemporaryDir folder;
    RecordingPrompts prompts;
    RecordingProcessEnd processEnd;
    RecordingOpener opener;
    // Members are built in declaration order, so folder exists before iniPath() is used here; the
    // constructor body writes the signature only after all members are built.
    AppSettings settings{iniPath()};
    UiContext context{prompts, processEnd, opener, settings, CatalogueLocation()};
};
