#pragma once

#include "AppSettings.h"
#include "Fonts.h"
#include "ProcessEnd.h"
#include "Prompts.h"
#include "UiContext.h"
#include "WindowOpener.h"

#include <QDir>
#include <QList>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

// Stand-ins for the seams: they record what a window asked for instead of showing a box,
// ending the run or opening another window.
class RecordingPrompts final : public Prompts {
public:
    PromptAnswer show(QWidget *, const Prompt &prompt) override {
        shown.append(prompt);
        return PromptAnswer::Ok;
    }
    QList<Prompt> shown;
};

class RecordingProcessEnd final : public ProcessEnd {
public:
    void endProcess(int exitCode) override { exitCodes.append(exitCode); }
    QList<int> exitCodes;
};

class RecordingOpener final : public WindowOpener {
public:
    void openModal(WindowId window, QWidget *) override { opened.append(window); }
    QList<WindowId> opened;
};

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
    AppSettings settings{iniPath()};
    UiContext context{prompts, processEnd, opener, settings, QString()};
};

// Saves a picture of the window where the test run collects them, if it does.
inline void SaveShot(QWidget &window, const QString &name) {
    const QString shots = qEnvironmentVariable("LEDESTIMATE_TEST_SHOTS");
    if (shots.isEmpty())
        return;
    QDir().mkpath(shots);
    window.grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}
