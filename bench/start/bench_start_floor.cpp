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
    case ControlKind::Frame: {
        auto *frame = new QGroupBox(d.caption, parent);
        frame->setFont(SongFont(12, true));
        return frame;
    }
    case ControlKind::Label: {
        auto *label = new QLabel(d.caption, parent);
        label->setWordWrap(true);
        label->setFont(SongFont(12));
        return label;
    }
    case ControlKind::Field: {
        auto *field = new QLineEdit(parent);
        field->setFont(SongFont(12));
        return field;
    }
    case ControlKind::Picker: {
        auto *picker = new QComboBox(parent);
        picker->setEditable(true);
        picker->setFont(SongFont(12));
        picker->addItems(names);
        return picker;
    }
    case ControlKind::Option:
        return new QRadioButton(d.caption, parent);
    case ControlKind::Button: {
        auto *button = new QPushButton(d.caption, parent);
        if (d.font == FontRole::SongBold)
            button->setFont(SongFont(12, true));
        if (d.font == FontRole::SongSmall)
            button->setFont(SongFont(10.5));
        return button;
    }
    case ControlKind::Picture: {
        QImageReader reader(d.caption);
        const QRect shown = twipsRect(0, 0, d.twipRect.width(), d.twipRect.height());
        reader.setScaledSize(shown.size());
        auto *picture = new QLabel(parent);
        picture->setPixmap(QPixmap::fromImage(reader.read()));
        return picture;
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
    for (const ControlDescription &d : EstimateWindowControls()) {
        if (d.hidden)
            continue;
        QWidget *parent = d.parent.isEmpty() ? &window : frames.value(d.parent);
        QWidget *control = plainControl(d, parent, names);
        const QRect &r = d.twipRect;
        control->setGeometry(twipsRect(r.x(), r.y(), r.width(), r.height()));
        if (d.kind == ControlKind::Frame)
            frames.insert(d.name, control);
    }
    window.setWindowTitle(QStringLiteral("--显示屏参数表----版本：6.6.24"));
    window.resize(twipsSize(narrowWindowWidth - 90, windowHeight - 390));
    ExitAfterFirstPaintWhenAsked(window);
    window.show();
    return QApplication::exec();
}
