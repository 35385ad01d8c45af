// The project document: what it keeps, what it refuses, how it is estimated again when the
// module table moved under it, and how its screens are quoted together.
#include "FixtureTable.h"
#include "ProjectAutosave.h"
#include "ProjectFile.h"
#include "ProjectQuoting.h"
#include "QuoteText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fixture row for the P10 module; its 显示屏名称 is the key that finders, price lists and screen inputs
// use to find it.
ModuleRecord p10() {
    return FixtureModule(QStringLiteral("室内"), QStringLiteral("全彩"), QStringLiteral("P10"), 10);
}

// A second, distinct module, used where one screen's module must be deleted from the table while
// the other's only changes.
ModuleRecord p16() {
    return FixtureModule(QStringLiteral("户外"), QStringLiteral("全彩"), QStringLiteral("P16"), 16);
}

// Builds a screen whose inputs name the module and whose snapshot is that same row, so a finder
// that returns the row unchanged reports no move; across and down stay as typed text, and count
// defaults to one.
ProjectScreen screenOf(const QString &name, const ModuleRecord &module, const QString &across,
                       const QString &down, qint64 count = 1) {
    ProjectScreen screen;
    screen.name = name;
    screen.count = count;
    screen.inputs.moduleName = module.显示屏名称;
    screen.inputs.across = across;
    screen.inputs.down = down;
    // The snapshot lets SavedValues estimates go ahead even after the table has lost or changed
    // the row.
    screen.module = module;
    return screen;
}

// Captures the rows by value, so the finder outlives its argument; it returns the first row whose
// name matches ignoring case, and nullopt when none does, so finderOf({}) stands for a table that
// holds no module at all.
ModuleFinder finderOf(const QList<ModuleRecord> &rows) {
    return [rows](const QString &name) -> std::optional<ModuleRecord> {
        for (const ModuleRecord &row : rows)
            if (QString::compare(row.显示屏名称, name, Qt::CaseInsensitive) == 0)
                return row;
        return std::nullopt;
    };
}

// A project where every kept text is one that a careless reader would change.
Project awkwardProject() {
    Project project;
    // The customer holds quotes, the project a comma and the note a line break, each of which a
    // JSON or CSV writer must escape rather than drop or split on.
    project.header = {QStringLiteral("客户 \"甲\""), QStringLiteral("项目,逗号"),
                      QStringLiteral("Q-001"), QStringLiteral("2026年12月13日"),
                      QStringLiteral("第一行\n第二行")};
    // " 5 " with its spaces and "1,5" with its comma are kept exactly as typed, not parsed; the
    // count of 2 must also survive the round trip.
    ProjectScreen first =
        screenOf(QStringLiteral("主屏"), p10(), QStringLiteral(" 5 "), QStringLiteral("1,5"), 2);
    first.inputs.sizeMode = SizeMode::ByPixels;
    // "--3" is not a number, yet it is still kept as typed.
    first.inputs.edgingSide = QStringLiteral("--3");
    // An empty text typed into the field, as opposed to edgingDepth, which is never set and stays
    // nullopt.
    first.inputs.edgingTopBottom = QString();
    first.inputs.backCover = true;
    first.inputs.twoPhase = true;
    first.inputs.cardModel = QStringLiteral("NOVA");
    // Exponent and decimal texts check that values are stored as text and never reformatted.
    first.inputs.cabinetWidth = QStringLiteral("1e3");
    first.inputs.cabinetHeight = QStringLiteral("0.1");
    first.inputs.totalPower = QStringLiteral("12.50");
    first.steelKilograms = QStringLiteral("120.5");
    // A double that shows alike at 15 digits but is not the same number.
    first.module.最大功率 = 0.1 + 0.2;
    // An absent value must come back absent, not as zero.
    first.module.平均功率 = std::nullopt;
    ProjectScreen second =
        screenOf(QStringLiteral("左侧'条屏'"), p16(), QStringLiteral("3"), QStringLiteral("1"));
    second.inputs.sizeMode = SizeMode::ByModules;
    project.screens = {first, second};
    project.rates.markupRate = QStringLiteral("10");
    // An empty rate text, distinct from a rate that was never set.
    project.rates.taxRate = QStringLiteral("");
    PriceList prices;
    // Prices are in hundredths of a yuan: 12050 is shown later as "120.50 元".
    prices.modules.insert(p10().显示屏名称, ModulePrice{12050, std::nullopt});
    prices.supplies.insert(QStringLiteral("5V40A"), 3500);
    // Fixed items are indexed by their FixedItem value; 50000 is 500.00 yuan.
    prices.fixed[int(FixedItem::Transport)] = 50000;
    // Rates are in hundredths of a percent: 1000 is 10%, just as 600 is later shown as "6%".
    prices.markupRate = 1000;
    // The price list the project was quoted with; CompareWithTable lists the prices that differ
    // from it.
    project.quotedWith = prices;
    return project;
}

QByteArray validDocument() {
    return ProjectJson(awkwardProject());
}

// The valid document with one member replaced, found by its path ("screens/0/count").
QByteArray withMember(const QString &path, const QJsonValue &value) {
    // Each JSON level is a value, not a reference into its parent, so the replacement is made by
    // rebuilding every level along the path and assigning it back on the way up.
    QJsonObject root = QJsonDocument::fromJson(validDocument()).object();
    const QStringList parts = path.split(u'/');
    // Held in a std::function so that the lambda can call itself.
    std::function<QJsonValue(QJsonValue, int)> replace = [&](QJsonValue at, int i) -> QJsonValue {
        // All parts used: this is the member being replaced.
        if (i == parts.size())
            return value;
        if (at.isArray()) {
            QJsonArray array = at.toArray();
            // For "screens/0/count", this step picks element 0 of the screens array, and the next
            // step sets its "count".
            const int index = parts[i].toInt();
            array[index] = replace(array[index], i + 1);
            return array;
        }
        // Anything that is not an array is walked as an object; a missing member reads as null,
        // turns into an empty object and is created.
        QJsonObject object = at.toObject();
        object[parts[i]] = replace(object[parts[i]], i + 1);
        return object;
    };
    return QJsonDocument(replace(root, 0).toObject()).toJson();
}

// Empty on success, so a message is built from notice() only when the load failed.
QString noticeText(const Result<Project> &result) {
    return result ? QString() : result.notice().text;
}

} // namespace

// All slots share one temporary folder, dir_, so each test writes under its own file or folder
// name.
class ProjectTest : public QObject {
    Q_OBJECT

private slots:
    void savedAndReopenedKeepsEveryText();
    void refusedDocuments_data();
    void refusedDocuments();
    void oversizedFileIsRefusedUnread();
    void screenNames_data();
    void screenNames();
    void failedSaveKeepsTheOldFile();
    void tableMovedEitherChoice();
    void changedPricesAreListed();
    void countMultipliesBeforeSpares();
    void oneScreenIsTheOneScreenQuote();
    void projectTotalsAddTheScreens();
    void projectCsvKeepsFormulasInert();
    void sheetNames_data();
    void sheetNames();
    void autosaveWithinTheDelayAndGoneOnCleanClose();
    void killedWriterLeavesACopyToRestore();

private:
    QTemporaryDir dir_;
};

// A whole-document comparison catches any field dropped on the way, and the spot checks below name
// the ones most easily altered.
void ProjectTest::savedAndReopenedKeepsEveryText() {
    const Project project = awkwardProject();
    const QString path = dir_.filePath(QStringLiteral("工程.ledproj"));
    QVERIFY(SaveProjectFile(path, project).ok());
    const auto loaded = LoadProjectFile(path);
    QVERIFY2(loaded.ok(), qPrintable(noticeText(loaded)));
    QCOMPARE(ProjectJson(*loaded), ProjectJson(project));

    const ProjectScreen &first = loaded->screens[0];
    QCOMPARE(loaded->header.note, QStringLiteral("第一行\n第二行"));
    QCOMPARE(first.inputs.across, QStringLiteral(" 5 "));
    QCOMPARE(first.inputs.down, QStringLiteral("1,5"));
    QCOMPARE(first.inputs.sizeMode, SizeMode::ByPixels);
    QCOMPARE(first.inputs.edgingSide, std::optional<QString>(QStringLiteral("--3")));
    // Typed empty and never typed stay apart.
    QCOMPARE(first.inputs.edgingTopBottom, std::optional<QString>(QString()));
    // Never set in awkwardProject, so it must still read as nullopt.
    QCOMPARE(first.inputs.edgingDepth, std::optional<QString>());
    QVERIFY(first.inputs.backCover && first.inputs.twoPhase);
    QCOMPARE(first.count, 2);
    QCOMPARE(first.steelKilograms, QStringLiteral("120.5"));
    QVERIFY(first.module == awkwardProject().screens[0].module);
    // Compared exactly: the saved text must carry enough digits to give back the same double.
    QCOMPARE(*first.module.最大功率, 0.1 + 0.2);
    QVERIFY(!first.module.平均功率);
    QCOMPARE(loaded->screens[1].name, QStringLiteral("左侧'条屏'"));
    QCOMPARE(loaded->rates, awkwardProject().rates);
    QVERIFY(*loaded->quotedWith == *awkwardProject().quotedWith);
}

// Each row is the bytes of the file and a fragment that the refusal notice must contain.
void ProjectTest::refusedDocuments_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    const QByteArray valid = validDocument();
    QTest::newRow("empty") << QByteArray() << "空";
    QTest::newRow("blank") << QByteArray(" \n\t") << "空";
    QTest::newRow("not json") << QByteArray("客户,项目\n") << "损坏";
    // Half of a valid document must be reported as incomplete, not just as damaged.
    QTest::newRow("truncated") << valid.left(valid.size() / 2) << "不完整";
    // The length is given because the bytes begin with a NUL, where a plain C string would end.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe", 4) << "损坏";
    // Valid JSON, but the top level is not an object.
    QTest::newRow("an array") << QByteArray("[1, 2]") << "不是 ledestimate 的工程文件";
    QTest::newRow("another format")
        << withMember("format", QStringLiteral("something-else")) << "不是 ledestimate";
    QTest::newRow("newer version")
        << withMember("version", 2) << "第 2 版格式，本程序只能打开第 1 版";
    // Types are strict: the text "1" is refused even though the number 1 would be accepted.
    QTest::newRow("version as text") << withMember("version", QStringLiteral("1")) << "version";
    QTest::newRow("count as text")
        << withMember("screens/0/count", QStringLiteral("3")) << "screens[0].count”应为整数";
    // Zero is refused as a count; the second screen is used because the first has a count of 2.
    QTest::newRow("count zero") << withMember("screens/1/count", 0) << "screens[1].count";
    QTest::newRow("count fraction") << withMember("screens/0/count", 1.5) << "应为整数";
    // Size inputs must be JSON strings; a number is refused even when it is a valid size.
    QTest::newRow("size as number")
        << withMember("screens/0/inputs/across", 5) << "screens[0].inputs.across”应为文字";
    QTest::newRow("switch as text")
        << withMember("screens/0/inputs/backCover", QStringLiteral("yes")) << "backCover";
    QTest::newRow("unknown size mode")
        << withMember("screens/0/inputs/sizeMode", QStringLiteral("feet")) << "sizeMode";
    QTest::newRow("module value as text")
        << withMember("screens/0/module/点间距", QStringLiteral("10")) << "点间距”应为数字";
    QTest::newRow("screens not a list") << withMember("screens", QJsonObject()) << "screens";
    QTest::newRow("screen not an object") << withMember("screens/0", 7) << "screens[0]";
    // One character over the 64 that ScreenNameFromText allows.
    QTest::newRow("name too long") << withMember("screens/0/name", QString(65, u'屏')) << "64";
    QTest::newRow("price as text")
        << withMember("quotedWith/items/运输", QStringLiteral("500")) << "运输";
}

void ProjectTest::refusedDocuments() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    const QString path = dir_.filePath(QStringLiteral("refused.ledproj"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const auto loaded = LoadProjectFile(path);
    QVERIFY(!loaded);
    QVERIFY2(loaded.notice().text.contains(says), qPrintable(loaded.notice().text));
    // No row gives an empty fragment, so every notice here must be a single line.
    QVERIFY(!loaded.notice().text.contains(u'\n') || says.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A refused load must leave the file byte for byte as it was.
    QCOMPARE(file.readAll(), bytes);
}

void ProjectTest::oversizedFileIsRefusedUnread() {
    const QString path = dir_.filePath(QStringLiteral("huge.ledproj"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sparse: the size is what counts, not the bytes.
    QVERIFY(file.resize(maxProjectFileBytes + 1));
    file.close();
    const auto loaded = LoadProjectFile(path);
    // Refused from the size alone; the notice gives the limit as "16 MB".
    QVERIFY(!loaded);
    QVERIFY2(loaded.notice().text.contains(QStringLiteral("16 MB")),
             qPrintable(loaded.notice().text));
}

void ProjectTest::screenNames_data() {
    QTest::addColumn<QString>("typed");
    // An empty expected name means ScreenNameFromText must refuse the typed text.
    QTest::addColumn<QString>("kept"); // empty: refused
    QTest::newRow("plain") << "主屏"
                           << "主屏";
    QTest::newRow("quotes kept") << "\"左\"侧'条'屏"
                                 << "\"左\"侧'条'屏";
    // Line breaks become one space each: "\r\n" gives a single space, not two, and U+2028 is
    // treated the same way.
    QTest::newRow("line break") << "主\n屏"
                                << "主 屏";
    QTest::newRow("windows line end") << "主\r\n屏"
                                      << "主 屏";
    QTest::newRow("separator") << QStringLiteral("主\u2028屏") << "主 屏";
    // 64 characters is the longest name accepted; 65 is refused, not cut short.
    QTest::newRow("64 characters") << QString(64, u'屏') << QString(64, u'屏');
    QTest::newRow("65 characters") << QString(65, u'屏') << "";
    QTest::newRow("empty") << ""
                           << "";
    // Text made only of line breaks is refused, just like empty text.
    QTest::newRow("only breaks") << "\n\n"
                                 << "";
}

void ProjectTest::screenNames() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    const auto name = ScreenNameFromText(typed);
    QCOMPARE(name.ok(), !kept.isEmpty());
    if (name)
        QCOMPARE(*name, kept);
}

// The old file is written first, then the folder is left readable and enterable but not writable,
// and the save of the changed project is attempted in it.
void ProjectTest::failedSaveKeepsTheOldFile() {
    const QString folder = dir_.filePath(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/p.ledproj");
    QVERIFY(SaveProjectFile(path, awkwardProject()).ok());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    Project changed = awkwardProject();
    changed.header.customer = QStringLiteral("乙");
    const auto saved = SaveProjectFile(path, changed);
    // Write access is given back before any check can return early, so the temporary folder can
    // still be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root may write anywhere; then the save simply succeeds.
    if (saved) {
        QCOMPARE(LoadProjectFile(path)->header.customer, QStringLiteral("乙"));
    } else {
        QCOMPARE(LoadProjectFile(path)->header.customer, awkwardProject().header.customer);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    // A save into a missing folder fails and does not create it; the notice says the path does not
    // exist.
    const auto missing =
        SaveProjectFile(dir_.filePath(QStringLiteral("nowhere/p.ledproj")), awkwardProject());
    QVERIFY(!missing);
    QVERIFY2(missing.notice().text.contains(QStringLiteral("不存在")),
             qPrintable(missing.notice().text));
}

void ProjectTest::tableMovedEitherChoice() {
    Project project;
    project.screens = {screenOf(QStringLiteral("主屏"), p10(), "5", "3"),
                       screenOf(QStringLiteral("侧屏"), p16(), "4", "2", 2)};
    ModuleRecord moved = p10();
    // Doubling the power makes the TableNow estimate's total power differ from the SavedValues
    // one.
    moved.最大功率 = *moved.最大功率 * 2;
    moved.电源类型 = QStringLiteral("5V60A");
    const ModuleFinder table = finderOf({moved}); // P16 was deleted

    // With no price list given, only module changes are listed: one entry per moved screen,
    // columns for a changed row, and gone for a deleted one.
    const TableMoves moves = CompareWithTable(project, table, std::nullopt);
    QCOMPARE(moves.screens.size(), 2);
    QCOMPARE(moves.screens[0].name, QStringLiteral("主屏"));
    QStringList columns;
    for (const ColumnChange &change : moves.screens[0].columns)
        columns << change.column;
    // Columns come in this order, each with its saved and its current text.
    QCOMPARE(columns, (QStringList{QStringLiteral("电源类型"), QStringLiteral("最大功率")}));
    QCOMPARE(moves.screens[0].columns[0].saved, p10().电源类型);
    QCOMPARE(moves.screens[0].columns[0].now, QStringLiteral("5V60A"));
    QVERIFY(moves.screens[1].gone);
    QVERIFY(TableMoveLines(moves).join(u'\n').contains(ModuleGoneText()));
    // A table that holds both rows unchanged gives no moves at all.
    QVERIFY(CompareWithTable(project, finderOf({p10(), p16()}), std::nullopt).isEmpty());

    using F = EstimateField;
    // SavedValues estimates from each screen's snapshot, so the first screen matches an estimate
    // from the original P10 row.
    const auto saved = RecomputeProject(project, table, TableChoice::SavedValues);
    QCOMPARE(saved[0].result.texts[F::totalPower],
             EstimateWithRow(project.screens[0].inputs, p10()).texts[F::totalPower]);
    QCOMPARE(saved[0].result.texts[F::supplyType], p10().电源类型);
    // A gone module is estimated from its snapshot and marked, never dropped.
    QVERIFY(saved[1].moduleGone && !saved[1].leftOut && saved[1].quotable());
    QVERIFY(!saved[1].result.texts[F::displayArea].isEmpty());

    // TableNow uses the table's current row; a screen whose module is gone is left out and cannot
    // be quoted.
    const auto now = RecomputeProject(project, table, TableChoice::TableNow);
    QCOMPARE(now[0].result.texts[F::supplyType], QStringLiteral("5V60A"));
    QVERIFY(now[0].result.texts[F::totalPower] != saved[0].result.texts[F::totalPower]);
    QVERIFY(now[1].leftOut && !now[1].quotable());
    // The left-out screen gets no section of its own, but it is named in the whole quote's
    // warnings.
    const auto quote = QuoteProject(project, now, PriceList{}, QuoteHeader{});
    QVERIFY(quote.ok());
    QCOMPARE(quote->sections.size(), 1);
    QVERIFY(quote->whole.warnings.join(u'\n').contains(QStringLiteral("侧屏：模组已不在参数表中")));

    // AdoptTable replaces snapshots with rows found in the table and keeps the snapshot where the
    // module is gone.
    Project adopted = project;
    AdoptTable(adopted, table, std::nullopt);
    QVERIFY(adopted.screens[0].module == moved);
    QVERIFY(adopted.screens[1].module == p16());
}

void ProjectTest::changedPricesAreListed() {
    Project project = awkwardProject();
    PriceList now = *project.quotedWith;
    // Against its own unchanged price list, no price moves are listed, even though every module is
    // missing from the finder.
    QVERIFY(CompareWithTable(project, finderOf({}), now).prices.isEmpty());
    now.setModulePrice(p10().显示屏名称, ModulePrice{13000, std::nullopt});
    now.taxRate = 600;
    // Clearing a fixed price also counts as a change.
    now.fixed[int(FixedItem::Transport)] = std::nullopt;
    const TableMoves moves = CompareWithTable(project, finderOf({}), now);
    QCOMPARE(moves.prices.size(), 3);
    // Module prices are shown in yuan with two decimals: 12050 gives "120.50 元", 13000 gives
    // "130.00 元".
    QCOMPARE(moves.prices[0].saved, QStringLiteral("120.50 元"));
    QCOMPARE(moves.prices[0].now, QStringLiteral("130.00 元"));
    QCOMPARE(moves.prices[1].what, QStringLiteral("运输 单价"));
    QCOMPARE(moves.prices[2].now, QStringLiteral("6%"));
}

// Quote inputs are keyed by control name; a count of 3 turns the first line's 304 into a
// theoretical 912, and the expected spare, 28, is checked against that multiplied line.
void ProjectTest::countMultipliesBeforeSpares() {
    QuoteRequest request;
    request.texts = {{QStringLiteral("Text2(11)"), QStringLiteral("304")},
                     {QStringLiteral("Text2(15)"), QStringLiteral("10")}};
    request.count = 3;
    const auto quote = BuildQuote(request);
    QVERIFY(quote.ok());
    QCOMPARE(*quote->lines[0].theoretical, WholeDecimal(912));
    QCOMPARE(quote->lines[0].spare, WholeDecimal(28));
}

// A project holding one screen must export the same CSV, plain text and JSON as the single-screen
// quote built from the same inputs.
void ProjectTest::oneScreenIsTheOneScreenQuote() {
    Project project;
    project.screens = {screenOf(QStringLiteral("主屏"), p10(), "5", "3")};
    project.screens[0].steelKilograms = QStringLiteral("80");
    project.rates.markupRate = QStringLiteral("8");
    PriceList prices;
    prices.modules.insert(p10().显示屏名称, ModulePrice{9999, 450});
    prices.fixed[int(FixedItem::Steel)] = 850;
    prices.taxRate = 1300;
    const QuoteHeader header{QStringLiteral("甲"), QStringLiteral("乙"),
                             QStringLiteral("2026-12-13"), QStringLiteral("Q-7"),
                             QStringLiteral("某某光电")};
    const auto estimates = RecomputeProject(project, finderOf({p10()}), TableChoice::SavedValues);
    const auto quote = QuoteProject(project, estimates, prices, header);
    QVERIFY2(quote.ok(), qPrintable(quote ? QString() : quote.notice().text));
    QVERIFY(quote->isOneScreen());

    // What the quote window builds for the same screen.
    QuoteRequest window;
    window.texts = estimates[0].result.texts.byControl();
    window.module = p10();
    window.prices = prices;
    // 800 is the project's markup of "8" in hundredths of a percent, and 1300 matches the price
    // list's tax rate.
    window.rates = QuoteRates{300, 800, 1300};
    window.steelKilograms = QStringLiteral("80");
    window.header = header;
    const auto single = BuildQuote(window);
    QVERIFY(single.ok());
    QVERIFY(single->total > 0);
    // Only the JSON differs, by the screens array of the project quote, which is removed below
    // before comparing.
    QCOMPARE(ProjectQuoteCsv(*quote), QuoteCsv(*single));
    QCOMPARE(ProjectQuotePlainText(*quote), QuotePlainText(*single));
    QJsonObject json = QJsonDocument::fromJson(ProjectQuoteJson(*quote)).object();
    QCOMPARE(json.take(QStringLiteral("screens")).toArray().size(), 1);
    QCOMPARE(json, QJsonDocument::fromJson(QuoteJson(*single)).object());
}

// Markup is taken on the sum of the section subtotals, and tax on the subtotal plus the markup;
// 1000 and 1300 are the project's "10" and "13" in hundredths of a percent.
void ProjectTest::projectTotalsAddTheScreens() {
    Project project;
    project.screens = {screenOf(QStringLiteral("主屏"), p10(), "5", "3"),
                       screenOf(QStringLiteral("条屏"), p10(), "3", "0.5", 3)};
    project.rates = {QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("13")};
    PriceList prices;
    prices.modules.insert(p10().显示屏名称, ModulePrice{3333, 500});
    prices.fixed[int(FixedItem::Transport)] = 10001;
    const auto estimates = RecomputeProject(project, finderOf({p10()}), TableChoice::SavedValues);
    const auto quote = QuoteProject(project, estimates, prices, QuoteHeader{});
    QVERIFY(quote.ok());
    QCOMPARE(quote->sections.size(), 2);
    const Fen subtotal = quote->sections[0].quote.subtotal + quote->sections[1].quote.subtotal;
    QCOMPARE(quote->whole.subtotal, subtotal);
    QCOMPARE(quote->whole.markup, ShareOf(subtotal, 1000));
    QCOMPARE(quote->whole.tax, ShareOf(subtotal + quote->whole.markup, 1300));
    QCOMPARE(quote->whole.total, subtotal + quote->whole.markup + quote->whole.tax);
    // The transport line of the three identical screens counts three.
    QCOMPARE(quote->sections[1].quote.lines.last().amount, std::optional<Fen>(30003));
    const QString csv = QString::fromUtf8(ProjectQuoteCsv(*quote));
    const QStringList totals =
        csv.split(QStringLiteral("\r\n")).filter(QStringLiteral("合计（元）"));
    QCOMPARE(totals.size(), 1);
    QCOMPARE(totals.last(), QStringLiteral("合计（元）,") + YuanText(quote->whole.total, false));
    const QJsonObject json = QJsonDocument::fromJson(ProjectQuoteJson(*quote)).object();
    // The JSON total is yuan as a double; times 100 and rounded, it must give back the exact fen
    // total.
    QCOMPARE(qRound64(json[QStringLiteral("totals")][QStringLiteral("total")].toDouble() * 100),
             quote->whole.total);
    QCOMPARE(json[QStringLiteral("screens")].toArray()[1][QStringLiteral("count")].toInt(), 3);
}

// A screen or customer typed as "=…" must come out of the CSV as the text typed, never as a
// formula a spreadsheet would run.
void ProjectTest::projectCsvKeepsFormulasInert() {
    Project project;
    project.screens = {screenOf(QStringLiteral("主屏"), p10(), "5", "3"),
                       screenOf(QStringLiteral("条屏"), p10(), "3", "0.5")};
    QuoteHeader header;
    header.customer = QStringLiteral("=HYPERLINK(\"http://x\")");
    header.project = QStringLiteral("@SUM(1)");
    header.number = QStringLiteral("+1+1");
    const auto estimates = RecomputeProject(project, finderOf({p10()}), TableChoice::SavedValues);
    const auto quote = QuoteProject(project, estimates, PriceList{}, header);
    QVERIFY(quote.ok());
    const QString csv = QString::fromUtf8(ProjectQuoteCsv(*quote));
    // The apostrophe makes the leading "=" plain text, and because the field holds quotes, it is
    // wrapped in quotes with each inner quote doubled.
    QVERIFY2(csv.contains(QStringLiteral("客户,\"'=HYPERLINK(\"\"http://x\"\")\"\r\n")),
             qPrintable(csv));
    QVERIFY(csv.contains(QStringLiteral("项目,'@SUM(1)\r\n")));
    // The row label is not checked here, only the prefixed value.
    QVERIFY(csv.contains(QStringLiteral(",'+1+1\r\n")));
}

void ProjectTest::sheetNames_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sheets");
    QTest::newRow("plain") << QStringList{"主屏", "侧屏"} << QStringList{"1 主屏", "2 侧屏"};
    QTest::newRow("forbidden characters")
        << QStringList{"a[b]:c*d?e/f\\g"} << QStringList{"1 a_b__c_d_e_f_g"};
    QTest::newRow("cut to 31") << QStringList{QString(40, u'屏')}
                               << QStringList{QStringLiteral("1 ") + QString(29, u'屏')};
    // Names differing only in case come out distinct thanks to their index prefixes, so no suffix
    // is added.
    QTest::newRow("made unique") << QStringList{QString(40, u'x'), QString(40, u'X')}
                                 << QStringList{QStringLiteral("1 ") + QString(29, u'x'),
                                                QStringLiteral("2 ") + QString(29, u'X')};
}

void ProjectTest::sheetNames() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, sheets);
    // The summary sheet's name is taken before any section sheet is named.
    QStringList taken{QStringLiteral("汇总")};
    QStringList made;
    for (int i = 0; i < names.size(); ++i)
        made << SectionSheetName(i + 1, names[i], taken);
    QCOMPARE(made, sheets);
    QStringList again{QStringLiteral("1 主屏")};
    // A name already taken gets "~2" appended.
    QCOMPARE(SectionSheetName(1, QStringLiteral("主屏"), again), QStringLiteral("1 主屏~2"));
}

void ProjectTest::autosaveWithinTheDelayAndGoneOnCleanClose() {
    const QString folder = dir_.filePath(QStringLiteral("autosave-clean"));
    const QString projectPath = dir_.filePath(QStringLiteral("clean.ledproj"));
    ProjectAutosave autosave(folder);
    // begin takes the lock for this project; a second holder in the same folder is refused with a
    // notice about another program.
    QVERIFY(autosave.begin(projectPath).ok());
    // The same project in a second program (here a second holder of the lock) is refused.
    ProjectAutosave second(folder);
    const auto refused = second.begin(projectPath);
    QVERIFY(!refused);
    QVERIFY(refused.notice().text.contains(QStringLiteral("另一个程序")));

    autosave.changed(awkwardProject());
    // changed() does not write at once; the copy must appear within the two-second wait, during
    // which QTRY_VERIFY_WITH_TIMEOUT runs the event loop.
    QVERIFY(!QFile::exists(autosave.copyPath()));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(autosave.copyPath()), 2000);
    QCOMPARE(ProjectJson(*LoadProjectFile(autosave.copyPath())), ProjectJson(awkwardProject()));
    // Held by this program: not a copy to restore.
    QVERIFY(LeftAutosaves(folder).isEmpty());
    const QString copy = autosave.copyPath();
    // finish deletes the copy and frees the lock, so the second holder can now begin.
    autosave.finish();
    QVERIFY(!QFile::exists(copy));
    QVERIFY(second.begin(projectPath).ok());
}

void ProjectTest::killedWriterLeavesACopyToRestore() {
    const QString folder = dir_.filePath(QStringLiteral("autosave-killed"));
    const QString projectPath = dir_.filePath(QStringLiteral("killed.ledproj"));
    // The child writes the copy and then dies with no clean-up, which the parent checks from
    // outside.
    const pid_t child = fork();
    if (child == 0) {
        // The writer: takes the copy, writes a change, and is killed before it closes.
        ProjectAutosave autosave(folder);
        // The comma operator discards what changed() returns; only flush() decides whether the
        // copy was written.
        if (!autosave.begin(projectPath) || !(autosave.changed(awkwardProject()), autosave.flush()))
            _exit(1);
        // SIGKILL runs no destructors, so finish never runs and the copy stays; exit codes 1 and 2
        // mark the failures.
        raise(SIGKILL);
        _exit(2);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // Death by SIGKILL also proves that begin and flush succeeded, since either failure exits
    // normally instead.
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const QList<LeftAutosave> left = LeftAutosaves(folder);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].projectPath, projectPath);
    QCOMPARE(ProjectJson(left[0].project), ProjectJson(awkwardProject()));
    // The next program may take the project again.
    ProjectAutosave next(folder);
    // The killed writer's lock does not outlive its process, so a new holder may begin at once.
    QVERIFY(next.begin(projectPath).ok());
    next.finish();
    // Discarding the left copy removes it from the list.
    DiscardAutosave(left[0].copyPath);
    QVERIFY(LeftAutosaves(folder).isEmpty());
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(ProjectTest)
#include "tst_project.moc"
