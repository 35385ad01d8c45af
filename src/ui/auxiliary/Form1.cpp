/*
 * Builds the auxiliary calculator window. The constructor creates the controls from Form1Table,
 * binds them to the named members, sets the default options, connects the handlers, creates the
 * banner timer and finally calls load. load sizes and titles the window, stacks and hides the
 * banner frames, and fills the cable reference label. bindControls must run before anything else
 * touches a member pointer, since each pointer is null until it is bound.
 */
#include "Form1.h"

#include "AppSettings.h"
#include "Fonts.h"
#include "Form1Controls.h"
#include "PowerToCable.h"
#include "SteelWeights.h"
#include "Twips.h"
#include "WindowOpener.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <array>
#include <iterator>
#include <type_traits>
#include <utility>

Form1::Form1(const UiContext &context, QWidget *parent) : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("Form1"));
    setFont(SongFont(9));
    // Every later lookup goes by the names this table gave its controls.
    controls_ = CreateControls(this, Form1Table().controls);
    bindControls();
    // These defaults are set before connectHandlers, so no toggle handler runs for them; load
    // applies their effects itself.
    Option1->setChecked(true);
    Option3->setChecked(true);
    Check1->setChecked(true);
    Option5->setChecked(true);
    connectHandlers();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &Form1::advanceBanner);
    load();
}

void Form1::bindControls() {
    const auto bind = [this](auto &fields, const char *array) {
        using Field = std::remove_pointer_t<typename std::decay_t<decltype(fields)>::value_type>;
        for (int i = 0; i < int(fields.size()); ++i)
            fields[i] = controls_.get<Field>(IndexedName(QLatin1String(array), i));
    };
    bind(Frame2, "Frame2");
    bind(Text1, "Text1");
    bind(Text2, "Text2");
    bind(Text3, "Text3");
    bind(Text4, "Text4");
    bind(Text5, "Text5");
    bind(Text6, "Text6");
    bind(Text7, "Text7");
    bind(Image1, "Image1");
    Frame1 = controls_.get<QGroupBox>(QStringLiteral("Frame1"));
    Label1_5 = controls_.get<QLabel>(QStringLiteral("Label1(5)"));
    Label2 = controls_.get<QLabel>(QStringLiteral("Label2"));
    Label3 = controls_.get<QLabel>(QStringLiteral("Label3"));
    Label4 = controls_.get<QLabel>(QStringLiteral("Label4"));
    QPushButton **commands[] = {&Command1, &Command2, &Command3, &Command4, &Command5,
                                &Command6, &Command7, &Command8, &Command9, &Command10};
    // i + 1 because the names count from Command1.
    for (int i = 0; i < int(std::size(commands)); ++i)
        *commands[i] = controls_.get<QPushButton>(QStringLiteral("Command%1").arg(i + 1));
    QRadioButton **options[] = {&Option1, &Option2, &Option3, &Option4, &Option5, &Option6};
    for (int i = 0; i < int(std::size(options)); ++i)
        *options[i] = controls_.get<QRadioButton>(QStringLiteral("Option%1").arg(i + 1));
    Check1 = controls_.get<QCheckBox>(QStringLiteral("Check1"));
    Check2 = controls_.get<QCheckBox>(QStringLiteral("Check2"));
}

void Form1::connectHandlers() {
    connect(Command1, &QPushButton::clicked, this, &Form1::pipeClicked);
    connect(Command2, &QPushButton::clicked, this, &Form1::squareTubeClicked);
    connect(Command3, &QPushButton::clicked, this, &Form1::plateClicked);
    connect(Command4, &QPushButton::clicked, this, &Form1::rectangularTubeClicked);
    connect(Command5, &QPushButton::clicked, this, &Form1::areaToSidesClicked);
    connect(Command6, &QPushButton::clicked, this, &Form1::sidesToAreaClicked);
    connect(Option3, &QRadioButton::toggled, this, &Form1::knownSideChanged);
    // Each box sets the other to its opposite; the other's own rule then finds nothing left to
    // change, so exactly one of the pair is checked after every click.
    connect(Check1, &QCheckBox::toggled, Check2,
            [this](bool checked) { Check2->setChecked(!checked); });
    connect(Check2, &QCheckBox::toggled, Check1,
            [this](bool checked) { Check1->setChecked(!checked); });
    connect(Command7, &QPushButton::clicked, this, &Form1::cableClicked);
    // The three reference-table buttons all open their window modally through the opener, with
    // this window as parent.
    const std::pair<QPushButton *, WindowId> viewers[] = {{Command8, WindowId::ChannelTable},
                                                          {Command9, WindowId::AngleTable},
                                                          {Command10, WindowId::PipeTable}};
    for (const auto &[button, viewer] : viewers)
        connect(button, &QPushButton::clicked, this,
                [this, viewer] { context_.opener.openModal(viewer, this); });
}

void Form1::load() {
    // Ticks every 500 ms. Because bannerIndex_ starts at 0, the first tick shows Image1[1].
    Timer1->start(500);

    // The outer size 12555 x 7185 twips includes a thin fixed frame and the caption bar; the
    // panels are laid out in the client area inside them.
    resize(ClientSizeForOuter(form1OuterTwips, Form1Table().borderTwips));
    setWindowTitle(context_.settings.makerSignature());

    // Called directly, because Option3 was checked before its toggled signal was connected.
    knownSideChanged();
    // Check1 was checked before the pair was linked, so Check2 is not cleared here; this only
    // makes sure that one of the two boxes ends up checked.
    if (!Check1->isChecked())
        Check2->setChecked(true);

    for (QLabel *frame : Image1) {
        // All five frames share one spot and stay hidden until advanceBanner shows one at a time.
        frame->move(twips(8860), twips(4800));
        frame->hide();
    }

    // Replaced first, then appended line by line, so building it again never repeats a line.
    const QStringList lines = CableReferenceLines();
    // value(0) gives empty text when the list is empty, so the label becomes just a line break.
    Label4->setText(lines.value(0) + QLatin1Char('\n'));
    for (qsizetype line = 1; line < lines.size(); ++line)
        Label4->setText(Label4->text() + lines[line] + QLatin1Char('\n'));
}
