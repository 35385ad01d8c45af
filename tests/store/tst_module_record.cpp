// The record's text rules: how a module is named, how values are shown and how a field's text
// is taken into a number column.
#include "ModuleRecord.h"

#include <QtTest>

// Checks the record's free functions on their own, with no table: ComposeModuleName, StrictNumber,
// SetColumnText, ColumnText, ModuleColumnNames and IsNumberColumn; each slot with a _data partner
// runs once per row added there.
class ModuleRecordTest : public QObject {
    Q_OBJECT

private slots:
    void composesName_data();
    void composesName();
    void readsStrictNumbers_data();
    void readsStrictNumbers();
    void setColumnTextRefusesWithoutChange();
    void showsColumnsAsText();
    void namesEveryMemberOnce();
};

// The rows show the rule for the code suffix: empty, zero-valued and letter-only code texts add
// nothing; any other text, even "3abc", " 3" or "-1", is appended after a dash exactly as typed.
void ModuleRecordTest::composesName_data() {
    QTest::addColumn<QString>("designation");
    QTest::addColumn<QString>("codeText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no code") << "P4"
                             << ""
                             << "室内全彩P4";
    QTest::newRow("code 0") << "P4"
                            << "0"
                            << "室内全彩P4";
    QTest::newRow("code 0.0") << "P4"
                              << "0.0"
                              << "室内全彩P4";
    QTest::newRow("code abc") << "P4"
                              << "abc"
                              << "室内全彩P4";
    QTest::newRow("code 2") << "P4"
                            << "2"
                            << "室内全彩P4-2";
    QTest::newRow("code 3") << "P2.5"
                            << "3"
                            << "室内全彩P2.5-3";
    // The suffix is the code as typed, though the stored code is the number 3.
    QTest::newRow("code 03") << "P4"
                             << "03"
                             << "室内全彩P4-03";
    QTest::newRow("code with blank") << "P4"
                                     << " 3"
                                     << "室内全彩P4- 3";
    QTest::newRow("code 3abc") << "P4"
                               << "3abc"
                               << "室内全彩P4-3abc";
    QTest::newRow("negative code") << "P4"
                                   << "-1"
                                   << "室内全彩P4--1";
    // A designation is joined as it stands, so a row of dashes still gets the type and colour in
    // front.
    QTest::newRow("divider item") << "------"
                                  << ""
                                  << "室内全彩------";
    QTest::newRow("round designation") << "Φ5"
                                       << "1"
                                       << "室内全彩Φ5-1";
}

// Type and colour are fixed here, so only designation and code vary; the expected name is 室内 + 全彩
// + designation, plus "-" and the code text when one is added.
void ModuleRecordTest::composesName() {
    QFETCH(QString, designation);
    QFETCH(QString, codeText);
    QFETCH(QString, expected);
    QCOMPARE(
        ComposeModuleName(QStringLiteral("室内"), QStringLiteral("全彩"), designation, codeText),
        expected);
}

// StrictNumber must read the whole text, after trimming blanks, as one finite number written with
// a point; anything left over, a comma, a full-width digit or an overflow means no value, and the
// value column is then unused.
void ModuleRecordTest::readsStrictNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    QTest::newRow("whole") << "4" << true << 4.0;
    QTest::newRow("decimal") << "7.62" << true << 7.62;
    QTest::newRow("leading zero") << "03" << true << 3.0;
    QTest::newRow("blanks around") << "  10\t" << true << 10.0;
    QTest::newRow("point first") << ".5" << true << 0.5;
    QTest::newRow("point last") << "5." << true << 5.0;
    QTest::newRow("negative") << "-2.5" << true << -2.5;
    QTest::newRow("plus sign") << "+2" << true << 2.0;
    QTest::newRow("exponent E") << "1.5E3" << true << 1500.0;
    // A D exponent counts like E: "2d-1" is 2 × 10^-1 = 0.2.
    QTest::newRow("exponent D") << "2d-1" << true << 0.2;
    QTest::newRow("negative zero") << "-0" << true << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("number then letters") << "12abc" << false << 0.0;
    QTest::newRow("blank inside") << "1 2" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("comma decimal") << "7,62" << false << 0.0;
    QTest::newRow("bare exponent") << "1e" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("point only") << "." << false << 0.0;
    // 1e999 overflows a double, so it is refused rather than read as infinity.
    QTest::newRow("beyond double range") << "1e999" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("full-width digits") << "４" << false << 0.0;
}

void ModuleRecordTest::readsStrictNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);

    const auto number = StrictNumber(text);
    QCOMPARE(number.has_value(), isNumber);
    if (isNumber) {
        QCOMPARE(*number, value);
        // An equality check cannot tell -0.0 from 0.0, so the sign bit is checked apart: "-0" must
        // come back as a positive zero.
        QVERIFY(!std::signbit(*number) || *number != 0.0);
    }
}

// A refused text returns false and leaves the field as it was; for a number column the empty text
// is refused too, and an unknown column name is refused.
void ModuleRecordTest::setColumnTextRefusesWithoutChange() {
    ModuleRecord record;
    record.点间距 = 4;
    record.规格 = QStringLiteral("P4");

    QVERIFY(!SetColumnText(record, QStringLiteral("点间距"), QStringLiteral("abc")));
    QCOMPARE(record.点间距, std::optional<double>(4));
    QVERIFY(!SetColumnText(record, QStringLiteral("点间距"), QString()));
    QCOMPARE(record.点间距, std::optional<double>(4));
    QVERIFY(!SetColumnText(record, QStringLiteral("no such column"), QStringLiteral("1")));

    // A number column takes the text through the same strict reading, so "03" is stored as 3.
    QVERIFY(SetColumnText(record, QStringLiteral("代码"), QStringLiteral("03")));
    QCOMPARE(record.代码, std::optional<double>(3));
    // A text column takes any text, numbers and the empty text included, as it stands.
    QVERIFY(SetColumnText(record, QStringLiteral("规格"), QStringLiteral(" 12abc ")));
    QCOMPARE(record.规格, QStringLiteral(" 12abc "));
    QVERIFY(SetColumnText(record, QStringLiteral("规格"), QString()));
    QVERIFY(record.规格.isEmpty());
}

void ModuleRecordTest::showsColumnsAsText() {
    ModuleRecord record;
    record.规格 = QStringLiteral("Φ5");
    record.点间距 = 7.62;
    record.宽度 = 4;
    record.最大功率 = 1.0 / 3.0;

    QCOMPARE(ColumnText(record, QStringLiteral("规格")), QStringLiteral("Φ5"));
    QCOMPARE(ColumnText(record, QStringLiteral("点间距")), QStringLiteral("7.62"));
    QCOMPARE(ColumnText(record, QStringLiteral("宽度")), QStringLiteral("4"));
    // Values are shown with up to 15 significant digits and no trailing zeros: 1/3 gives fifteen
    // 3s, 4 gives "4".
    QCOMPARE(ColumnText(record, QStringLiteral("最大功率")), QStringLiteral("0.333333333333333"));
    QCOMPARE(ColumnText(record, QStringLiteral("高度")), QString()); // no value: empty, not 0

    // Every column's text sets the same value back, so a window can round-trip a row.
    record = ModuleRecord{};
    // Each column gets the text of i + 1, so number columns hold distinct whole numbers and text
    // columns hold digit strings.
    const QStringList &columns = ModuleColumnNames();
    for (qsizetype i = 0; i < columns.size(); ++i)
        QVERIFY(SetColumnText(record, columns[i], QString::number(i + 1)));
    // Copying through ColumnText then SetColumnText must give an equal record, which needs an
    // exact text form for every value set above.
    ModuleRecord copy;
    for (const auto &column : columns)
        QVERIFY(SetColumnText(copy, column, ColumnText(record, column)));
    QCOMPARE(copy, record);
}

// Fixes the 17 column names in their order; the number columns are the 11 listed below, in the
// same order, and the other six are text.
void ModuleRecordTest::namesEveryMemberOnce() {
    const QStringList expected{"显示屏名称", "显示类型", "显示颜色", "点间距",   "规格",
                               "宽度",       "高度",     "接口类型", "电源类型", "电源带载",
                               "边框宽度",   "边框厚度", "扫描方式", "最大功率", "平均功率",
                               "可视距离",   "代码"};
    QCOMPARE(ModuleColumnNames(), expected);

    QStringList numberColumns;
    for (const auto &column : ModuleColumnNames())
        if (IsNumberColumn(column))
            numberColumns << column;
    QCOMPARE(numberColumns,
             (QStringList{"点间距", "宽度", "高度", "电源带载", "边框宽度", "边框厚度", "扫描方式",
                          "最大功率", "平均功率", "可视距离", "代码"}));
}

// Runs the slots without a GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(ModuleRecordTest)
#include "tst_module_record.moc"
