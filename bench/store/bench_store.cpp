// How the module store compares with the plain SQLite C API doing the same work, on tables of
// 30, 10 000 and 100 000 rows:
//   open  open and the checks the store makes (both sides make the same ones)
//   list  listRows(EstimateOrder) and read every row, against the floor: one ordered SELECT of
//         all 17 columns stepped through the C API into the same ModuleRecord
//   find  findByName of a name in the table and read its first row (per call)
// Prints numbers only: the best of several runs in CPU time, milliseconds (open, list) or
// microseconds (find), and each ratio beside both sides' figures.
//   bench_store [rows...]                     the table above
//   bench_store --list-once store|plain FILE  one listing of FILE, for callgrind:
//     valgrind --tool=callgrind --toggle-collect='*listOnce*' bench_store --list-once store FILE
#include "ModuleStore.h"
#include "SqlScript.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

const char *rowSql = "select 显示屏名称,显示类型,显示颜色,点间距,规格,宽度,高度,接口类型,电源类型,"
                     "电源带载,边框宽度,边框厚度,扫描方式,最大功率,平均功率,可视距离,代码 "
                     "from 单元模组参数表 where rowid = ?";
const char *scanSql = "select 显示屏名称,显示类型,显示颜色,点间距,规格,宽度,高度,接口类型,电源类型,"
                      "电源带载,边框宽度,边框厚度,扫描方式,最大功率,平均功率,可视距离,代码 "
                      "from 单元模组参数表 order by 显示类型,显示颜色,点间距,显示屏名称,rowid";
const char *findSql = "select rowid from 单元模组参数表 where 显示屏名称 = ? order by rowid";

QString moduleName(int i) {
    static const char *types[] = {"室内", "室外", "半室外"};
    static const char *colours[] = {"全彩", "双基色", "单色"};
    return QStringLiteral("%1%2P%3-%4")
        .arg(QString::fromUtf8(types[i % 3]), QString::fromUtf8(colours[(i / 3) % 3]))
        .arg(1 + i % 20)
        .arg(i + 1);
}

// A table of `rows` modules built from the seed script's schema.
QString makeTable(const QString &dir, int rows) {
    QStringList statements;
    QString error;
    ReadSqlScript(QStringLiteral(LEDESTIMATE_SEED_SQL_PATH), &statements, &error);
    QStringList schema;
    for (const auto &statement : statements)
        if (statement.startsWith(QStringLiteral("create"), Qt::CaseInsensitive))
            schema << statement;
    const QString path = dir + QStringLiteral("/table-%1.dat").arg(rows);
    CreateTableFile(path, schema, &error);

    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "insert into 单元模组参数表 values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    static const char *types[] = {"室内", "室外", "半室外"};
    static const char *colours[] = {"全彩", "双基色", "单色"};
    for (int i = 0; i < rows; ++i) {
        const QByteArray name = moduleName(i).toUtf8();
        const QByteArray designation = QStringLiteral("P%1").arg(1 + i % 20).toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, types[i % 3], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, colours[(i / 3) % 3], -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, 1 + i % 20);
        sqlite3_bind_text(insert, 5, designation.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 6, 320);
        sqlite3_bind_double(insert, 7, 160);
        sqlite3_bind_text(insert, 8, "HUB75", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 9, "5V40A", -1, SQLITE_STATIC);
        for (int column = 10; column <= 16; ++column)
            sqlite3_bind_double(insert, column, 4 + column + i % 7);
        sqlite3_bind_double(insert, 17, i % 3);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// Milliseconds of this process's CPU time (user and system), which other work on a shared
// machine disturbs far less than the wall clock does.
double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double bestOf(int runs, const std::function<void()> &work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const double start = cpuMilliseconds();
        work();
        best = std::min(best, cpuMilliseconds() - start);
    }
    return best;
}

// Keeps the reads from being optimised away.
volatile double sink = 0;

// The row as the store hands it out: a ModuleRecord with texts as QString, numbers as double
// and NULL as no value, so both sides produce the same thing.
ModuleRecord readRecord(sqlite3_stmt *statement) {
    ModuleRecord record;
    const auto text = [&](int column) {
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    };
    const auto number = [&](int column) -> std::optional<double> {
        if (sqlite3_column_type(statement, column) == SQLITE_NULL)
            return std::nullopt;
        return sqlite3_column_double(statement, column);
    };
    record.显示屏名称 = text(0);
    record.显示类型 = text(1);
    record.显示颜色 = text(2);
    record.点间距 = number(3);
    record.规格 = text(4);
    record.宽度 = number(5);
    record.高度 = number(6);
    record.接口类型 = text(7);
    record.电源类型 = text(8);
    record.电源带载 = number(9);
    record.边框宽度 = number(10);
    record.边框厚度 = number(11);
    record.扫描方式 = number(12);
    record.最大功率 = number(13);
    record.平均功率 = number(14);
    record.可视距离 = number(15);
    record.代码 = number(16);
    return record;
}

void readColumns(sqlite3_stmt *statement) {
    sink = sink + readRecord(statement).宽度.value_or(0);
}

// The checks the store makes on open, so both sides do the same work.
sqlite3 *plainOpen(const QString &path) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The store's page cache (pragma cache_size in src/store), so both sides cache alike.
    sqlite3_exec(db, "pragma cache_size = -32768", nullptr, nullptr, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "pragma quick_check", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        sink = sink + sqlite3_column_bytes(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, "pragma table_info(单元模组参数表)", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        sink = sink + sqlite3_column_bytes(statement, 1);
    sqlite3_finalize(statement);
    return db;
}

// The floor: one ordered statement over all 17 columns.
[[gnu::noinline]] void plainListOnce(sqlite3 *db) {
    sqlite3_stmt *scan = nullptr;
    sqlite3_prepare_v2(db, scanSql, -1, &scan, nullptr);
    while (sqlite3_step(scan) == SQLITE_ROW)
        readColumns(scan);
    sqlite3_finalize(scan);
}

// A failed listing or read throws from value(): a benchmark has no one to show a message.
[[gnu::noinline]] void storeListOnce(const ModuleStore &store) {
    for (RowCursor rows = store.listRows(RowOrder::EstimateOrder).value(); !rows.atEnd();
         rows.moveNext())
        sink = sink + rows.current().value().宽度.value_or(0);
}

void openStore(ModuleStore &store) {
    if (const auto opened = store.openStore(); !opened)
        qFatal("%s", qPrintable(opened.notice().text));
}

// Per call, in microseconds, over `names`.
double storeFind(const QString &path, const QStringList &names) {
    ModuleStore store(path);
    openStore(store);
    return bestOf(5,
                  [&] {
                      for (const auto &name : names)
                          sink = sink +
                                 store.findByName(name).value().current().value().宽度.value_or(0);
                  }) *
           1000 / names.size();
}

double plainFind(const QString &path, const QStringList &names) {
    sqlite3 *db = plainOpen(path);
    std::vector<QByteArray> utf8;
    for (const auto &name : names)
        utf8.push_back(name.toUtf8());
    sqlite3_stmt *row = nullptr;
    sqlite3_prepare_v2(db, rowSql, -1, &row, nullptr);
    const double ms = bestOf(5, [&] {
        for (const auto &name : utf8) {
            sqlite3_stmt *find = nullptr;
            sqlite3_prepare_v2(db, findSql, -1, &find, nullptr);
            sqlite3_bind_text(find, 1, name.constData(), int(name.size()), SQLITE_STATIC);
            std::vector<sqlite3_int64> rowIds;
            while (sqlite3_step(find) == SQLITE_ROW)
                rowIds.push_back(sqlite3_column_int64(find, 0));
            sqlite3_finalize(find);
            if (!rowIds.empty()) {
                sqlite3_bind_int64(row, 1, rowIds.front());
                if (sqlite3_step(row) == SQLITE_ROW)
                    readColumns(row);
                sqlite3_reset(row);
            }
        }
    });
    sqlite3_finalize(row);
    sqlite3_close(db);
    return ms * 1000 / names.size();
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--list-once")) {
        if (args[2] == QLatin1String("store")) {
            ModuleStore store(args[3]);
            openStore(store);
            storeListOnce(store);
        } else {
            sqlite3 *db = plainOpen(args[3]);
            plainListOnce(db);
            sqlite3_close(db);
        }
        return 0;
    }
    out << "rows  open_store_ms  open_plain_ms  list_store_ms  list_plain_ms  list_ratio  "
           "find_store_us  find_plain_us  find_ratio\n";
    double findOnSmallest = 0;
    double lastFind = 0;
    // Table sizes may be given as arguments, e.g. "bench_store 10000"; default 30 10000 100000.
    QList<int> sizes;
    for (const auto &argument : args.mid(1))
        sizes << argument.toInt();
    if (sizes.isEmpty())
        sizes = {30, 10000, 100000};
    for (const int rows : sizes) {
        const QString path = makeTable(dir.path(), rows);
        const int runs = rows >= 100000 ? 5 : 10;
        const double openStoreMs = bestOf(runs, [&] {
            ModuleStore store(path);
            openStore(store);
        });
        const double openPlainMs = bestOf(runs, [&] { sqlite3_close(plainOpen(path)); });
        ModuleStore store(path);
        openStore(store);
        const double listStore = bestOf(runs, [&] { storeListOnce(store); });
        store.closeStore();
        sqlite3 *db = plainOpen(path);
        const double listPlain = bestOf(runs, [&] { plainListOnce(db); });
        sqlite3_close(db);
        QStringList names;
        for (int i = 0; i < 1000; ++i)
            names << moduleName(int((qint64(i) * 7919) % rows)).toLower();
        const double findStore = storeFind(path, names);
        const double findPlain = plainFind(path, names);
        if (rows == sizes.first())
            findOnSmallest = findStore;
        lastFind = findStore;
        out << rows << "  " << openStoreMs << "  " << openPlainMs << "  " << listStore << "  "
            << listPlain << "  " << listStore / listPlain << "  " << findStore << "  " << findPlain
            << "  " << findStore / findPlain << '\n';
    }
    // findByName on the largest table against the smallest: an index lookup stays flat.
    out << "find_store_largest_over_smallest  " << lastFind / findOnSmallest << '\n';
    out.flush();
    return 0;
}
