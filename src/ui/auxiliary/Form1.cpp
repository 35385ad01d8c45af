#include "Form1.h"

#include "AppSettings.h"
#include "Cable.h"
#include "Fonts.h"
#include "PanelFields.h"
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
#include <initializer_list>

namespace {

const QString calculateCaption = QStringLiteral("计算");
// A fixed single frame and a caption bar, as the outer size counts them.
constexpr int frameTwips = 45;
constexpr int captionTwips = 330;

QGroupBox *addPanel(QWidget *window, const QString &name, const QString &title, QRect rect) {
    auto *panel = new QGroupBox(title, window);
    panel->setObjectName(name);
    panel->setGeometry(rect);
    return panel;
}

QPushButton *addButton(QWidget *parent, const QString &name, const QString &caption, QRect rect) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->setAutoDefault(false);
    return button;
}

// Option and check boxes keep their given place and width; the height grows to what the
// indicator and the text need where the given one is smaller.
template <typename Box>
Box *addChoice(QWidget *parent, const QString &name, const QString &caption, QRect rect) {
    auto *box = new Box(caption, parent);
    box->setObjectName(name);
    rect.setHeight(std::max(rect.height(), box->sizeHint().height()));
    box->setGeometry(rect);
    return box;
}

QString indexed(const QString &array, int index) {
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

// One labelled field of a panel: which member of its control array, where, and what it says.
struct FieldRow {
    int index;
    QRect rect;
    QString caption;
    QString unit;
    FieldRole role;
};

// Creates the rows of a panel into the members of one control array.
template <std::size_t Size>
void addFields(QGroupBox *panel, const QString &array, std::array<QLineEdit *, Size> &fields,
               std::initializer_list<FieldRow> rows) {
    for (const FieldRow &row : rows)
        fields[row.index] = AddPanelField(panel, indexed(array, row.index), row.rect, row.caption,
                                          row.unit, row.role)
                                .field;
}

} // namespace

Form1::Form1(const UiContext &context, QWidget *parent) : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("Form1"));
    setFont(SongFont(9));
    buildPipePanel();
    buildSquareTubePanel();
    buildPlatePanel();
    buildRectangularTubePanel();
    buildAreaToSidesPanel();
    buildSidesToAreaPanel();
    buildCablePanel();
    buildViewerButtons();
    buildBanner();
    buildCableReference();

    // Every text field but the short pipe length shows its digits large enough to read at a
    // glance.
    for (QLineEdit *field : findChildren<QLineEdit *>()) {
        if (field != Text1[3])
            field->setFont(SongFont(12));
    }
    load();
}

void Form1::buildPipePanel() {
    Frame1 = addPanel(this, QStringLiteral("Frame1"), QStringLiteral("钢管重量计算"),
                      twipsRect(120, 240, 4335, 2175));
    const QString mm = QStringLiteral("毫米");
    addFields(Frame1, QStringLiteral("Text1"), Text1,
              {{0, twipsRect(840, 240, 975, 390), QStringLiteral("直径："), mm, FieldRole::Input},
               {1, twipsRect(840, 720, 975, 390), QStringLiteral("壁厚："), mm, FieldRole::Input}});
    // The unit grows to "总公斤" + length + "米" after a total: give it the rest of the row.
    const QRect weightRect = twipsRect(840, 1200, 1335, 390);
    const PanelField weight = AddPanelField(
        Frame1, indexed("Text1", 2), weightRect, QStringLiteral("重量："), PipeWeightPerMetreUnit(),
        FieldRole::Output, Frame1->width() - weightRect.right() - 8);
    Text1[2] = weight.field;
    Label1_5 = weight.unit;
    Label1_5->setObjectName(QStringLiteral("Label1(5)"));
    const PanelField length =
        AddPanelField(Frame1, indexed("Text1", 3), twipsRect(840, 1680, 615, 375),
                      QStringLiteral("长度："), QStringLiteral("米"), FieldRole::Input);
    Text1[3] = length.field;
    Label2 = length.caption;
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = length.unit;
    Label3->setObjectName(QStringLiteral("Label3"));
    Text1[3]->hide();
    Label2->hide();
    Label3->hide();
    Command1 = addButton(Frame1, QStringLiteral("Command1"), calculateCaption,
                         twipsRect(2760, 1680, 975, 375));
    connect(Command1, &QPushButton::clicked, this, &Form1::pipeClicked);
}

void Form1::buildSquareTubePanel() {
    Frame2[0] = addPanel(this, indexed("Frame2", 0), QStringLiteral("方管重量计算"),
                         twipsRect(4560, 240, 3855, 2175));
    const QString mm = QStringLiteral("毫米");
    addFields(Frame2[0], QStringLiteral("Text2"), Text2,
              {{0, twipsRect(840, 240, 975, 390), QStringLiteral("边长："), mm, FieldRole::Input},
               {1, twipsRect(840, 720, 975, 390), QStringLiteral("壁厚："), mm, FieldRole::Input},
               {2, twipsRect(840, 1200, 1335, 390), QStringLiteral("重量："),
                QStringLiteral("公斤/米"), FieldRole::Output}});
    Command2 = addButton(Frame2[0], QStringLiteral("Command2"), calculateCaption,
                         twipsRect(2520, 1680, 975, 375));
    connect(Command2, &QPushButton::clicked, this, &Form1::squareTubeClicked);
}

void Form1::buildPlatePanel() {
    Frame2[1] = addPanel(this, indexed("Frame2", 1), QStringLiteral("钢板重量计算"),
                         twipsRect(8520, 240, 3855, 2175));
    const QString metres = QStringLiteral("米");
    addFields(
        Frame2[1], QStringLiteral("Text3"), Text3,
        {{0, twipsRect(840, 240, 975, 390), QStringLiteral("长："), metres, FieldRole::Input},
         {1, twipsRect(2520, 240, 975, 390), QStringLiteral("宽："), metres, FieldRole::Input},
         {2, twipsRect(840, 720, 975, 390), QStringLiteral("壁厚："), QStringLiteral("毫米"),
          FieldRole::Input},
         {3, twipsRect(840, 1200, 1335, 390), QStringLiteral("重量："), QStringLiteral("公斤"),
          FieldRole::Output}});
    Command3 = addButton(Frame2[1], QStringLiteral("Command3"), calculateCaption,
                         twipsRect(2760, 1680, 975, 375));
    connect(Command3, &QPushButton::clicked, this, &Form1::plateClicked);
}

void Form1::buildRectangularTubePanel() {
    Frame2[2] = addPanel(this, indexed("Frame2", 2), QStringLiteral("矩形管重量计算"),
                         twipsRect(120, 2520, 4335, 2175));
    const QString mm = QStringLiteral("毫米");
    addFields(Frame2[2], QStringLiteral("Text4"), Text4,
              {{0, twipsRect(840, 240, 975, 390), QStringLiteral("长："), mm, FieldRole::Input},
               {1, twipsRect(2760, 240, 975, 390), QStringLiteral("宽："), mm, FieldRole::Input},
               {2, twipsRect(840, 720, 975, 390), QStringLiteral("壁厚："), mm, FieldRole::Input},
               {3, twipsRect(840, 1200, 1335, 390), QStringLiteral("重量："),
                QStringLiteral("公斤/米"), FieldRole::Output}});
    Command4 = addButton(Frame2[2], QStringLiteral("Command4"), calculateCaption,
                         twipsRect(2760, 1680, 975, 375));
    connect(Command4, &QPushButton::clicked, this, &Form1::rectangularTubeClicked);
}

void Form1::buildAreaToSidesPanel() {
    QGroupBox *panel = Frame2[3] =
        addPanel(this, indexed("Frame2", 3), QStringLiteral("面积求长高"),
                 twipsRect(4560, 2520, 3855, 2175));
    const QString metres = QStringLiteral("米");
    addFields(
        panel, QStringLiteral("Text5"), Text5,
        {{2, twipsRect(840, 240, 975, 390), QStringLiteral("面积："), QStringLiteral("平米"),
          FieldRole::Input},
         {0, twipsRect(840, 705, 975, 390), QStringLiteral("长："), metres, FieldRole::Output},
         {1, twipsRect(2520, 705, 975, 390), QStringLiteral("高："), metres, FieldRole::Output}});
    Option1 = addChoice<QRadioButton>(panel, QStringLiteral("Option1"), QStringLiteral("4:3"),
                                      twipsRect(480, 1200, 975, 255));
    Option2 = addChoice<QRadioButton>(panel, QStringLiteral("Option2"), QStringLiteral("16:9"),
                                      twipsRect(1320, 1200, 975, 255));
    Option1->setChecked(true);
    Command5 = addButton(panel, QStringLiteral("Command5"), calculateCaption,
                         twipsRect(2760, 1200, 975, 375));
    connect(Command5, &QPushButton::clicked, this, &Form1::areaToSidesClicked);
}

void Form1::buildSidesToAreaPanel() {
    QGroupBox *panel = Frame2[4] =
        addPanel(this, indexed("Frame2", 4), QStringLiteral("长、高求面积"),
                 twipsRect(8520, 2520, 3855, 2175));
    const QString metres = QStringLiteral("米");
    addFields(
        panel, QStringLiteral("Text6"), Text6,
        {{0, twipsRect(840, 225, 975, 390), QStringLiteral("长："), metres, FieldRole::Input},
         {1, twipsRect(2520, 225, 975, 390), QStringLiteral("高："), metres, FieldRole::Input},
         {2, twipsRect(840, 720, 975, 390), QStringLiteral("面积："), QStringLiteral("平米"),
          FieldRole::Input}});
    Option3 = addChoice<QRadioButton>(panel, QStringLiteral("Option3"), QStringLiteral("已知长"),
                                      twipsRect(360, 1200, 855, 255));
    Option4 = addChoice<QRadioButton>(panel, QStringLiteral("Option4"), QStringLiteral("已知高"),
                                      twipsRect(1320, 1200, 975, 255));
    Option3->setChecked(true);
    Check1 = addChoice<QCheckBox>(panel, QStringLiteral("Check1"), QStringLiteral("4:3"),
                                  twipsRect(360, 1560, 975, 180));
    Check2 = addChoice<QCheckBox>(panel, QStringLiteral("Check2"), QStringLiteral("16:9"),
                                  twipsRect(1320, 1560, 975, 180));
    Check1->setChecked(true);
    Command6 = addButton(panel, QStringLiteral("Command6"), calculateCaption,
                         twipsRect(2760, 1200, 975, 375));
    connect(Command6, &QPushButton::clicked, this, &Form1::sidesToAreaClicked);
    connect(Option3, &QRadioButton::toggled, this, &Form1::knownSideChanged);
    // Each box sets the other to its opposite; the other's own rule then finds nothing left to
    // change, so exactly one of the pair is checked after every click.
    connect(Check1, &QCheckBox::toggled, Check2,
            [this](bool checked) { Check2->setChecked(!checked); });
    connect(Check2, &QCheckBox::toggled, Check1,
            [this](bool checked) { Check1->setChecked(!checked); });
}

void Form1::buildCablePanel() {
    QGroupBox *panel = Frame2[5] =
        addPanel(this, indexed("Frame2", 5), QStringLiteral("功率 电源线直接计算"),
                 twipsRect(120, 4800, 4335, 1815));
    addFields(panel, QStringLiteral("Text7"), Text7,
              {{0, twipsRect(1080, 300, 1095, 390), QStringLiteral("总功率："),
                QStringLiteral("千瓦"), FieldRole::Input},
               {1, twipsRect(1080, 780, 1335, 390), QStringLiteral("电流："), QStringLiteral("安"),
                FieldRole::Output},
               {2, twipsRect(1080, 1260, 1095, 390), QStringLiteral("线截面："),
                QStringLiteral("平方"), FieldRole::Output}});
    Option5 = addChoice<QRadioButton>(panel, QStringLiteral("Option5"), QStringLiteral("三相制"),
                                      twipsRect(3000, 300, 1095, 255));
    Option6 = addChoice<QRadioButton>(panel, QStringLiteral("Option6"), QStringLiteral("两相制"),
                                      twipsRect(3000, 660, 1095, 255));
    Option5->setChecked(true);
    Command7 = addButton(panel, QStringLiteral("Command7"), calculateCaption,
                         twipsRect(3000, 1260, 975, 375));
    connect(Command7, &QPushButton::clicked, this, &Form1::cableClicked);
}

void Form1::buildViewerButtons() {
    struct ViewerButton {
        QPushButton *Form1::*member;
        const char *name;
        const char *caption;
        QRect rect;
        WindowId viewer;
    };
    const ViewerButton buttons[] = {
        {&Form1::Command8, "Command8", "槽钢参数表", twipsRect(4680, 4800, 1215, 375),
         WindowId::ChannelTable},
        {&Form1::Command9, "Command9", "角铁参数表", twipsRect(6000, 4800, 1215, 375),
         WindowId::AngleTable},
        {&Form1::Command10, "Command10", "圆管常用规格", twipsRect(7320, 4800, 1335, 375),
         WindowId::PipeTable},
    };
    for (const ViewerButton &button : buttons) {
        QPushButton *created = addButton(this, QString::fromLatin1(button.name),
                                         QString::fromUtf8(button.caption), button.rect);
        this->*button.member = created;
        const WindowId viewer = button.viewer;
        connect(created, &QPushButton::clicked, this,
                [this, viewer] { context_.opener.openModal(viewer, this); });
    }
}

void Form1::buildBanner() {
    for (int frame = 0; frame < int(Image1.size()); ++frame) {
        auto *image = new QLabel(this);
        image->setObjectName(indexed("Image1", frame));
        image->setPixmap(QPixmap(QStringLiteral(":/auxiliary/banner%1.png").arg(frame)));
        image->setScaledContents(true);
        image->resize(twipsSize(3200, 375));
        Image1[frame] = image;
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &Form1::advanceBanner);
}

void Form1::buildCableReference() {
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(twipsRect(4560, 5280, 8655, 1215));
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette darkRed = Label4->palette();
    darkRed.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label4->setPalette(darkRed);
    Label4->hide();
}

void Form1::load() {
    Timer1->start(500);

    // The outer size 12555 x 7185 twips includes a thin fixed frame and the caption bar; the
    // panels are laid out in the client area inside them.
    resize(twipsSize(12555 - 2 * frameTwips, 7185 - captionTwips - 2 * frameTwips));
    setWindowTitle(context_.settings.makerSignature());

    knownSideChanged();
    if (!Check1->isChecked())
        Check2->setChecked(true);

    for (QLabel *frame : Image1) {
        frame->move(twips(8860), twips(4800));
        frame->hide();
    }

    // Replaced first, then appended line by line, so building it again never repeats a line.
    const QStringList lines = CableReferenceText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Label4->setText(lines.value(0) + QLatin1Char('\n'));
    for (qsizetype line = 1; line < lines.size(); ++line)
        Label4->setText(Label4->text() + lines[line] + QLatin1Char('\n'));
}
