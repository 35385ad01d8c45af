// The floor of the start benchmark: what any Qt program pays to show the estimate window's first
// picture. A plain window with the same visible controls at their fixed places, the same fonts and
// icon, the same pictures decoded at their shown size, and the module names read with one ordered
// SELECT into the picker. It ends right after its first paint, like the program under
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

QWidget *plainControl(const ControlDescription &d, QWidget *parent, const QStringList &names) {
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
        picker->addItems(names);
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

    QWidget window;
    QHash<QString, QWidget *> frames;
    for (const ControlDescription &d : EstimateWindowTable().controls) {
        if (d.traits & Hidden)
            continue;
        QWidget *parent = d.parent.isEmpty() ? &window : frames.value(d.parent);
        QWidget *control = plainControl(d, parent, names);
        if (d.font.face == ControlFont::Face::Song)
            control->setFont(SongFont(d.font.points, d.font.bold));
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
