// The floor of the start benchmark: what any Qt program pays to show the estimate window's first
// picture. A plain window with the same visible controls at their fixed places (the edging panel,
// which the window hides until asked, left out), the same fonts and icon, the same pictures
// decoded at their shown size, the module names read with one ordered SELECT into the picker
// after its font is set, and the six fields the pick of the first module fills, filled from one
// SELECT of that row. It ends right after its first paint, like the program under
// LEDESTIMATE_EXIT_AFTER_FIRST_PAINT, so both sides are whole processes measured the same way.
//   bench_start_floor <Varno.dat>
#include "EstimateControls.h"
#include "FirstPaintExit.h"
#include "Fonts.h"
#include "Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>

#include <sqlite3.h>

#include <cstdio>

namespace {

QStringList moduleNames(const char *path) {
    QStringList names;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *rows = nullptr;
        sqlite3_prepare_v2(db,
                           "select 显示屏名称 from 单元模组参数表 order by "
                           "显示类型,显示颜色,点间距,显示屏名称,rowid",
                           -1, &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows, 0)),
                                       sqlite3_column_bytes(rows, 0));
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return names;
}

// What the pick of a module shows: 宽度, 高度, 扫描方式, 电源带载, 电源类型 and the supply's
// wattage (the first character times the three from the third on).
QHash<QString, QString> pickedFields(const char *path, const QString &name) {
    QHash<QString, QString> fields;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *row = nullptr;
        sqlite3_prepare_v2(db,
                           "select 宽度, 高度, 扫描方式, 电源带载, 电源类型 from 单元模组参数表 "
                           "where 显示屏名称 = ? collate nocase",
                           -1, &row, nullptr);
        const QByteArray key = name.toUtf8();
        sqlite3_bind_text(row, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(row) == SQLITE_ROW) {
            const char *const fieldNames[] = {"Text5(0)", "Text5(1)", "Text5(2)", "Text2(17)"};
            for (int i = 0; i < 4; ++i)
                fields.insert(QLatin1String(fieldNames[i]),
                              QString::number(sqlite3_column_double(row, i), 'g', 15));
            const QString supply =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, 4)),
                                  sqlite3_column_bytes(row, 4));
            fields.insert(QStringLiteral("Text2(12)"), supply);
            const double wattage = supply.left(1).toDouble() * supply.mid(2, 3).toDouble();
            fields.insert(QStringLiteral("Text3"), QString::number(wattage, 'g', 15));
        }
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return fields;
}

QWidget *plainControl(const ControlDescription &d, QWidget *parent) {
    switch (d.kind) {
    case ControlKind::Frame:
        return new QGroupBox(d.caption, parent);
    case ControlKind::Label: {
        auto *label = new QLabel(d.caption, parent);
        label->setWordWrap(d.traits & WordWrap);
        return label;
    }
    case ControlKind::Field:
        return new QLineEdit(parent);
    case ControlKind::Picker: {
        auto *picker = new QComboBox(parent);
        picker->setEditable(true);
        return picker;
    }
    case ControlKind::Option:
        return new QRadioButton(d.caption, parent);
    case ControlKind::Check:
        return new QCheckBox(d.caption, parent);
    case ControlKind::Button:
        return new QPushButton(d.caption, parent);
    case ControlKind::Picture: {
        QImageReader reader(d.caption);
        reader.setScaledSize(twipsSize(d.twipRect.width(), d.twipRect.height()));
        auto *picture = new QLabel(parent);
        picture->setPixmap(QPixmap::fromImage(reader.read()));
        return picture;
    }
    case ControlKind::ScrollBar:
        return new QScrollBar(Qt::Vertical, parent);
    case ControlKind::StatusBar: {
        auto *bar = new QLabel(parent);
        bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return bar;
    }
    case ControlKind::ModelGrid:
        return new QTableView(parent);
    case ControlKind::Grid: {
        const QStringList titles = d.caption.split(QLatin1Char('|'));
        auto *grid = new QTableWidget(0, int(titles.size()), parent);
        grid->setHorizontalHeaderLabels(titles);
        return grid;
    }
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_start_floor <Varno.dat>\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/auxiliary/icon.png")));
    InstallSongSubstitution();
    const QStringList names = moduleNames(argv[1]);
    const QHash<QString, QString> picked =
        names.isEmpty() ? QHash<QString, QString>() : pickedFields(argv[1], names.first());

    // The card panel's lists, first item shown, as the window opens with them.
    const QHash<QString, QStringList> cardItems{
        {QStringLiteral("Combo6(0)"), {"LXY", "NOVA", "DPD", "KLT"}},
        {QStringLiteral("Combo6(1)"), {"1", "2", "3", "4"}},
        {QStringLiteral("Combo6(2)"), {"1", "2"}},
        {QStringLiteral("Combo6(3)"), {"128", "160", "192", "208", "256"}},
        {QStringLiteral("Combo6(4)"), {"6", "8", "10", "12", "16"}}};

    QWidget window;
    QHash<QString, QWidget *> frames;
    for (const ControlDescription &d : EstimateWindowTable().controls) {
        if (d.traits & Hidden || d.name == QLatin1String("Frame5"))
            continue;
        if (!d.parent.isEmpty() && !frames.contains(d.parent))
            continue; // inside a frame left out
        QWidget *parent = d.parent.isEmpty() ? &window : frames.value(d.parent);
        QWidget *control = plainControl(d, parent);
        if (d.font.face == ControlFont::Face::Song)
            control->setFont(SongFont(d.font.points, d.font.bold));
        if (auto *picker = qobject_cast<QComboBox *>(control))
            picker->addItems(d.name == QLatin1String("Combo1") ? names : cardItems.value(d.name));
        if (auto *field = qobject_cast<QLineEdit *>(control); field && picked.contains(d.name))
            field->setText(picked.value(d.name));
        const QRect &r = d.twipRect;
        control->setGeometry(twipsRect(r.x(), r.y(), r.width(), r.height()));
        if (r.width() <= 0)
            control->adjustSize();
        if (d.kind == ControlKind::Frame)
            frames.insert(d.name, control);
    }
    window.setWindowTitle(QStringLiteral("--显示屏参数表----版本：6.6.24"));
    window.resize(twipsSize(narrowWindowWidth - 90, windowHeight - 390));
    ExitAfterFirstPaintWhenAsked(window);
    window.show();
    return QApplication::exec();
}
