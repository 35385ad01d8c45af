#include "Cgpic.h"

#include "AppSettings.h"
#include "ControlTable.h"
#include "Twips.h"

Cgpic::Cgpic(const UiContext &context, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Cgpic"));
    setWindowTitle(QStringLiteral("槽钢参数表-") + context.settings.makerSignature());
    resize(twipsSize(9900, 9225));
    // The table is the window's background, unscaled at the top-left corner: 658 x 611
    // pixels. Drawn as a control, it scrolls with the window on a screen too small for it.
    CreateControls(this, {{ControlKind::Picture,
                           {},
                           {},
                           QStringLiteral(":/auxiliary/channel.png"),
                           {0, 0, 658 * 15, 611 * 15}}});
}
