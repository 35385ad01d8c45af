#include "NewNr.h"

#include "AppSettings.h"
#include "AppVersion.h"
#include "ControlTable.h"
#include "FadeWindow.h"
#include "Fonts.h"
#include "Twips.h"
#include "UpdateNotes.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr qint16 notesTransparencyPercent = 15;

constexpr QSize clientTwips(5670, 4365);
const QColor red(255, 0, 0);

void paintRed(QLabel *label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, red);
    label->setPalette(palette);
}

// The notes' place: 5415 x 3255 twips from (120, 120), which holds the eleven lines in the
// Song face the window was laid out for. Faces with more line spacing (Noto's CJK faces need
// about a third more) get the room down to the signature below, so the last note is not cut.
QRect notesRect(const QFontMetrics &metrics) {
    const QRect given = twipsRect(120, 120, 5415, 3255);
    const int signatureTop = twips(3600);
    const QString lines =
        VersionLine(QLatin1String(AppVersion::text)) + UpdateNotes().join(QLatin1Char('\n'));
    const int needed = metrics
                           .boundingRect(QRect(QPoint(0, 0), QSize(given.width(), signatureTop)),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines)
                           .height();
    QRect rect = given;
    rect.setHeight(std::clamp(needed, given.height(), signatureTop - given.top()));
    return rect;
}

QList<ControlDescription> notesControls(const QString &signature) {
    using K = ControlKind;
    const auto topLeft = Qt::AlignLeft | Qt::AlignTop;
    return {
        {K::Label,
         QStringLiteral("Label1"),
         {},
         {},
         {120, 120, 5415, 3255},
         Song(10.5, true),
         WordWrap,
         topLeft},
        {K::Label,
         QStringLiteral("Label2"),
         {},
         signature,
         {1320, 3600, 3135, 255},
         Song(10.5, true),
         NoTrait,
         topLeft,
         red},
        {K::Button,
         QStringLiteral("Command1"),
         {},
         QStringLiteral("关闭"),
         {4200, 3840, 975, 495},
         Song(9)},
    };
}

} // namespace

NewNr::NewNr(const UiContext &context, QWidget *parent) : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("NewNr"));
    setWindowTitle(QStringLiteral("更新内容-") + context_.settings.makerSignature());
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(ClientSizeForOuter(clientTwips, {}));

    const WindowControls controls =
        CreateControls(this, notesControls(context_.settings.makerSignature()));
    Label1 = controls.get<QLabel>(QStringLiteral("Label1"));
    Label2 = controls.get<QLabel>(QStringLiteral("Label2"));
    Command1 = controls.get<QPushButton>(QStringLiteral("Command1"));
    Label1->setGeometry(notesRect(Label1->fontMetrics()));
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

bool NewNr::event(QEvent *event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        activate();
    return handled;
}

// The version line replaces the text and the notes are appended to it, so however often the
// window is activated it shows the same eleven lines.
void NewNr::activate() {
    FadeWindow(this, notesTransparencyPercent);
    Label1->setText(VersionLine(QLatin1String(AppVersion::text)));
    paintRed(Label1);
    for (const QString &note : UpdateNotes())
        Label1->setText(Label1->text() + note + QLatin1Char('\n'));
}
