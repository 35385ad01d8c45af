/*
 * Builds the fixed members of the two gates: window name, prompt, fade percent, and the window
 * each one unlocks.
 */
#include "GateMembers.h"

GateMembers MmdlMembers() {
    return {GateId::Editor, QStringLiteral("Mmdl"),
            QStringLiteral("参数设置影响计算结果，需要密码"), 10, WindowId::Editor};
}

GateMembers Mmdl2Members() {
    return {GateId::Auxiliary, QStringLiteral("Mmdl2"), QStringLiteral("受限内容，需要密码"), 15,
            WindowId::Auxiliary};
}
