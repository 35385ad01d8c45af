/*
 * Builds the notice a calculation returns when its result is not finite.
 */
#include "OutOfRange.h"

Notice ResultOutOfRangeNotice() {
    return {QStringLiteral("提示"),
            QStringLiteral("输入的数值过大，计算结果超出范围，请检查后重新输入。"), false};
}
