#pragma once

#include "AppSettings.h"
#include "WindowOpener.h"

#include <QString>
#include <QtGlobal>

// What tells the two gates apart; everything else of a gate is the same window. The password
// is not here: it is checked against the hash of this gate in the settings file.
struct GateMembers {
    GateId gate;
    QString windowName;    // "Mmdl", "Mmdl2"
    QString prompt;        // first line of Label1
    qint16 opacityPercent; // transparency passed to FadeWindow on activation
    WindowId target;       // opened once the right password has closed the gate
};

// In front of the parameter editor.
GateMembers MmdlMembers();
// In front of the auxiliary calculator window.
GateMembers Mmdl2Members();
