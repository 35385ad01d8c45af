#include "Cgpic.h"

#include "AppSettings.h"
#include "Twips.h"

#include <QPainter>

Cgpic::Cgpic(const UiContext &context, QWidget *parent)
    : QDialog(parent), background_(QStringLiteral(":/auxiliary/channel.png")) {
    setObjectName(QStringLiteral("Cgpic"));
    setWindowTitle(QStringLiteral("槽钢参数表-") + context.settings.makerSignature());
    resize(twipsSize(9900, 9225));
}

void Cgpic::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}
