#include "NewNr.h"

#include "AppSettings.h"
#include "AppVersion.h"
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

void paintRed(QLabel *label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(palette);
}

// The notes' place: 5415 x 3255 twips from (120, 120), which holds the eleven lines in the
// Song face the window was laid out for. Faces with more line spacing (Noto's CJK faces need
// about a third more) get the room down to the signature below, so the last note is not cut.
QRect notesRect(const QFontMetrics &metrics) {
    const QRect given = twipsRect(120, 120, 5415, 3255);
    const int signatureTop = twips(3600);
    const QString lines = VersionLine(AppVersion::major, AppVersion::minor, AppVersion::revision) +
                          UpdateNotes().join(QLatin1Char('\n'));
    const int needed = metrics
                           .boundingRect(QRect(QPoint(0, 0), QSize(given.width(), signatureTop)),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines)
                           .height();
    QRect rect = given;
    rect.setHeight(std::clamp(needed, given.height(), signatureTop - given.top()));
    return rect;
}

} // namespace

NewNr::NewNr(const UiContext &context, QWidget *parent) : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("NewNr"));
    setWindowTitle(QStringLiteral("更新内容-") + context_.settings.makerSignature());
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(twipsSize(5670, 4365));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(SongFont(10.5, true));
    Label1->setGeometry(notesRect(Label1->fontMetrics()));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);

    Label2 = new QLabel(context_.settings.makerSignature(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(1320, 3600, 3135, 255));
    Label2->setFont(SongFont(10.5, true));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    paintRed(Label2);

    Command1 = new QPushButton(QStringLiteral("关闭"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(4200, 3840, 975, 495));
    Command1->setFont(SongFont(9));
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
    Label1->setText(VersionLine(AppVersion::major, AppVersion::minor, AppVersion::revision));
    paintRed(Label1);
    for (const QString &note : UpdateNotes())
        Label1->setText(Label1->text() + note + QLatin1Char('\n'));
}
