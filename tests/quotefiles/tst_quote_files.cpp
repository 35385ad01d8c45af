// The quote's files read back by real readers: pdftotext and pdffonts for the PDF, openpyxl for
// the workbook, Python's csv module for the CSV.
#include "QuoteDocument.h"
#include "QuotePdf.h"
#include "QuoteText.h"
#include "QuoteWorkbook.h"
#include "SafeSave.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The sample behind most cases: 1000 modules, 90 5V40A supplies, a 20.2 current with a cable of 4,
// 2 sending and 30 receiving cards, 2.675 m² of edging and 120.5 kg of steel. It is priced like
// the unit cases, with 3 percent spares, 10 percent markup and 13 percent tax.
QuoteRequest sampleRequest() {
    QuoteRequest request;
    request.texts = {
        {QStringLiteral("Combo1"), QStringLiteral("室内全彩P4")},
        {QStringLiteral("Text2(0)"), QStringLiteral("2.56")},
        {QStringLiteral("Text2(1)"), QStringLiteral("0.96")},
        {QStringLiteral("Text2(2)"), QStringLiteral("2.4576")},
        {QStringLiteral("Text2(11)"), QStringLiteral("1000")},
        {QStringLiteral("Text2(12)"), QStringLiteral("5V40A")},
        {QStringLiteral("Text2(13)"), QStringLiteral("90")},
        {QStringLiteral("Text2(15)"), QStringLiteral("20.2")},
        {QStringLiteral("Text2(16)"), QStringLiteral("4")},
        {QStringLiteral("Text6(0)"), QStringLiteral("2")},
        {QStringLiteral("Combo6(0)"), QStringLiteral("LXY")},
        {QStringLiteral("Combo6(3)"), QStringLiteral("256")},
        {QStringLiteral("Combo6(4)"), QStringLiteral("8")},
        {QStringLiteral("Text6(3)"), QStringLiteral("30")},
        {QStringLiteral("Text8(4)"), QStringLiteral("2.675")},
    };
    request.prices.modules.insert(QStringLiteral("室内全彩P4"), ModulePrice{12050, 450});
    request.prices.supplies.insert(QStringLiteral("5V40A"), 3500);
    request.prices.fixed = {15000, 90000, 100, 850, 2000, 50000};
    request.rates = QuoteRates{300, 1000, 1300};
    request.steelKilograms = QStringLiteral("120.5");
    // The header is filled positionally. As the PDF case reads it back, these are the customer,
    // the project, the date and the quote number, in that order.
    request.header = {QStringLiteral("深圳某某公司"), QStringLiteral("贝尔长风门大堂屏"),
                      QStringLiteral("2026-12-13"), QStringLiteral("20261213-0007"),
                      QStringLiteral("某某光电")};
    return request;
}

// A refused request aborts the whole run through qFatal, because every later check would otherwise
// read an empty quote.
Quote quoteOf(const QuoteRequest &request) {
    auto quote = BuildQuote(request);
    if (!quote)
        qFatal("sample quote refused");
    return *quote;
}

Quote sampleQuote() {
    return quoteOf(sampleRequest());
}

// The system's Python, where Debian's python3-openpyxl is installed, rather than whichever
// python3 a user's PATH finds first.
QString debianPython() {
    return QStringLiteral("/usr/bin/python3");
}

// What one external tool returned. exitCode keeps -1 unless the process ended normally.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &args) {
    QProcess process;
    process.start(program, args);
    // Waits at most 60 seconds. A crash reports -1 in place of an exit code, and both streams are
    // read as UTF-8.
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// The cases share one temporary folder and a sample quote built once in initTestCase. Each case
// writes under its own file name, so cases don't overwrite each other's files.
class QuoteFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfHoldsEveryLineAndTheTotal();
    void workbookHoldsFormulasAndValues();
    void workbookCarriesTheLogo();
    void csvRoundTrips();
    void failedSavesLeaveNoHalfFile();
    void fourFormatsShowTheSameTotal();
    void profileInTheDocument();
    void englishDocument_data();
    void englishDocument();
    void projectPdfRunsOnNumberedPages();

private:
    // Every file the cases write lands here and goes when the folder is removed.
    QTemporaryDir dir_;
    // Built once from sampleRequest. Cases that need other prices or a profile build their own
    // quote.
    Quote quote_;
};

void QuoteFilesTest::initTestCase() {
    QVERIFY(dir_.isValid());
    quote_ = sampleQuote();
    // The PDF readers must be on PATH before any PDF case runs. The Python is not looked for here;
    // when it is missing, the workbook and CSV cases fail at their run.
    for (const char *tool : {"pdftotext", "pdffonts", "pdfinfo"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
}

void QuoteFilesTest::pdfHoldsEveryLineAndTheTotal() {
    const QString path = dir_.filePath(QStringLiteral("报价单.pdf"));
    const auto saved = SaveQuotePdf(quote_, path);
    QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.notice().text));

    // The sample quote must fit on one A4 page, which pdfinfo gives as 595.276 x 841.89 points or
    // names outright.
    const Run info = run(QStringLiteral("pdfinfo"), {path});
    QVERIFY(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    QVERIFY(info.out.contains(QStringLiteral("595.276 x 841.89")) ||
            info.out.contains(QStringLiteral("A4")));

    // -layout keeps each row's columns on one text line, and "-" sends the text to standard
    // output.
    const Run text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"});
    QCOMPARE(text.exitCode, 0);
    // The text layer holds the characters shown, never the radicals the face draws alike (⼩
    // for 小, ⻉ for 贝), so a search or a copy of the PDF finds what the customer reads.
    const QString &shownText = text.out;
    // U+2E80 to U+2FDF covers the CJK radical blocks; no character of the text layer may fall
    // there.
    for (const QChar c : shownText)
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF,
                 qPrintable(QStringLiteral("U+%1 in\n").arg(c.unicode(), 4, 16) + shownText));
    // Each line item on one text line with its amount, so the figures sit on their rows.
    const QStringList lines = shownText.split(u'\n');
    for (const QuoteLine &line : quote_.lines) {
        const QString amount = YuanText(*line.amount, true);
        const bool found = std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) {
            // A line passes when one text line holds its name and detail and ends with its amount
            // in separated form.
            return l.contains(line.name) && l.contains(line.detail) && l.trimmed().endsWith(amount);
        });
        QVERIFY2(found, qPrintable(line.name + u' ' + amount + u'\n' + shownText));
    }
    for (const QString &shown :
         {QStringLiteral("小计"), QStringLiteral("合计（元）"), YuanText(quote_.total, true),
          QStringLiteral("总重量（公斤）"), QStringLiteral("客户：深圳某某公司"),
          QStringLiteral("项目：贝尔长风门大堂屏"), QStringLiteral("日期：2026-12-13"),
          QStringLiteral("显示面积"), QStringLiteral("20261213-0007")})
        QVERIFY2(shownText.contains(shown), qPrintable(shown + u'\n' + shownText));

    // The Song face (or its Noto substitute) embedded, as a subset.
    const Run fonts = run(QStringLiteral("pdffonts"), {path});
    // pdffonts prints two header lines before one row per font, so they are skipped.
    const QStringList fontLines = fonts.out.split(u'\n').mid(2);
    QVERIFY(!fontLines.join(QString()).trimmed().isEmpty());
    for (const QString &line : fontLines) {
        if (line.trimmed().isEmpty())
            continue;
        QVERIFY2(line.contains(QStringLiteral("CJK")), qPrintable(fonts.out));
        // Columns: name type encoding emb sub uni ...
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        // The type column can hold two words, so columns are counted from the end. Object number
        // and generation are the last two, then uni, then sub, and emb is fifth from the end,
        // which must read yes.
        QVERIFY2(columns.size() >= 6 && columns[columns.size() - 5] == u"yes",
                 qPrintable(fonts.out));
    }
}

void QuoteFilesTest::workbookHoldsFormulasAndValues() {
    const QString path = dir_.filePath(QStringLiteral("报价单.xlsx"));
    const auto saved = SaveQuoteWorkbook(quote_, path);
    QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.notice().text));

    // Every formula cell as "cell<TAB>formula<TAB>stored value", and the recalculation flag.
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "f = openpyxl.load_workbook(sys.argv[1])\n"
        "v = openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
        "print('fullCalcOnLoad', f.calculation.fullCalcOnLoad)\n"
        "ws, wv = f.active, v.active\n"
        "for row in ws.iter_rows():\n"
        "    for c in row:\n"
        "        if isinstance(c.value, str) and c.value.startswith('='):\n"
        "            print(c.coordinate, c.value, wv[c.coordinate].value, sep='\\t')\n"
        "        elif c.value is not None:\n"
        "            print(c.coordinate, 'text', c.value, sep='\\t')\n");
    // The script loads the workbook twice: once for the formulas and once with data_only=True for
    // the values stored with them, so each formula cell prints both.
    const Run read = run(debianPython(), {QStringLiteral("-c"), script, path});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    // fullCalcOnLoad set to True asks a spreadsheet to recalculate every formula when the file is
    // opened.
    QVERIFY(read.out.contains(QStringLiteral("fullCalcOnLoad True")));

    QStringList amounts;
    QStringList sums;
    for (const QString &line : read.out.split(u'\n')) {
        const QStringList cells = line.split(u'\t');
        if (cells.size() != 3 || cells[1] == u"text")
            continue;
        // Line amounts are the ROUND formulas over column F. Every other formula goes to sums.
        // Values print at two decimals, so a stored 350 compares as 350.00.
        if (cells[1].startsWith(QStringLiteral("=ROUND(F")))
            amounts << cells[1] + u'=' + QString::number(cells[2].toDouble(), 'f', 2);
        else
            sums << cells[1] + u'=' + QString::number(cells[2].toDouble(), 'f', 2);
    }
    // One amount formula per quote line. Sheet rows come in the quote's line order, so they are
    // compared by index.
    QCOMPARE(amounts.size(), quote_.lines.size());
    for (int i = 0; i < quote_.lines.size(); ++i) {
        // The backreference \1 makes both factors come from the same row, F<n>*H<n> rounded to 2
        // decimals. Its stored value must equal that line's amount.
        const QRegularExpression amount(
            QStringLiteral("^=ROUND\\(F(\\d+)\\*H\\1,2\\)=%1$")
                .arg(QRegularExpression::escape(YuanText(*quote_.lines[i].amount, false))));
        QVERIFY2(amount.match(amounts[i]).hasMatch(), qPrintable(amounts[i]));
    }
    QCOMPARE(sums.size(), 4);
    QVERIFY2(sums[0].startsWith(QStringLiteral("=SUM(I")) &&
                 sums[0].endsWith(u'=' + YuanText(quote_.subtotal, false)),
             qPrintable(sums[0]));
    QVERIFY2(sums[1].endsWith(u'=' + YuanText(quote_.markup, false)), qPrintable(sums[1]));
    QVERIFY2(sums[2].endsWith(u'=' + YuanText(quote_.tax, false)), qPrintable(sums[2]));
    QVERIFY2(sums[3].endsWith(u'=' + YuanText(quote_.total, false)), qPrintable(sums[3]));
    // The customer is stored as a plain text cell, not as a formula.
    QVERIFY(read.out.contains(QStringLiteral("\ttext\t深圳某某公司")));
}

// The logo stands in the header, right of the header texts and above the line items, so it
// covers no figure; a logo file that is gone leaves the workbook whole without it.
void QuoteFilesTest::workbookCarriesTheLogo() {
    QuoteRequest request = sampleRequest();
    request.profile.logoPng = dir_.filePath(QStringLiteral("logo.png"));
    // A 600 × 200 dark blue PNG written into the temporary folder serves as the logo.
    QImage logo(600, 200, QImage::Format_ARGB32);
    logo.fill(Qt::darkBlue);
    QVERIFY(logo.save(request.profile.logoPng));
    const QString path = dir_.filePath(QStringLiteral("logo.xlsx"));
    QVERIFY(SaveQuoteWorkbook(quoteOf(request), path).ok());

    // The picture's anchor cells (zero-based), and the first row of the line items' titles.
    const QString script = QStringLiteral(
        "import sys, re, zipfile, openpyxl\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "print('media', [n for n in z.namelist() if n.startswith('xl/media/')])\n"
        "d = z.read('xl/drawings/drawing1.xml').decode()\n"
        "for part in ('from', 'to'):\n"
        "    m = re.search('<xdr:%s><xdr:col>(\\d+)</xdr:col>.*?<xdr:row>(\\d+)</xdr:row>' % "
        "part, d)\n"
        "    print(part, m.group(1), m.group(2))\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "print('titles', min(c.row for r in ws.iter_rows() for c in r if c.value == '序号') - "
        "1)\n");
    // The media list must hold exactly one picture, the logo.
    const Run read = run(debianPython(), {QStringLiteral("-c"), script, path});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    QVERIFY2(read.out.contains(QStringLiteral("media ['xl/media/image1.png']")),
             qPrintable(read.out));
    // Reads "key a b" from the script's output. A missing second number comes back as 0, which is
    // how the one-number titles line reads.
    const auto numbers = [&read](const QString &key) {
        const QRegularExpressionMatch m =
            QRegularExpression(u'^' + key + QStringLiteral(" (\\d+)(?: (\\d+))?$"),
                               QRegularExpression::MultilineOption)
                .match(read.out);
        return QList<int>{m.captured(1).toInt(), m.captured(2).toInt()};
    };
    // The picture starts at the price column in the first row; both figures are zero-based.
    QCOMPARE(numbers(QStringLiteral("from")), (QList<int>{documentPriceColumn, 0}));
    const QList<int> to = numbers(QStringLiteral("to"));
    // Its far corner lies no further right than one column past the amount column and no lower
    // than the sixth row. It also stays above the 序号 title row, which the script made zero-based
    // by subtracting 1.
    QVERIFY2(to[0] <= documentAmountColumn + 1 && to[1] <= 5, qPrintable(read.out));
    QVERIFY2(to[1] < numbers(QStringLiteral("titles"))[0], qPrintable(read.out));

    // With the logo file removed, the second save must still succeed.
    QFile::remove(request.profile.logoPng);
    QVERIFY(SaveQuoteWorkbook(quoteOf(request), path).ok());
}

void QuoteFilesTest::csvRoundTrips() {
    const QString path = dir_.filePath(QStringLiteral("报价单.csv"));
    QVERIFY(SaveBytes(path, QuoteCsv(quote_)).ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must open with the UTF-8 byte order mark; Python's utf-8-sig strips it before
    // parsing.
    QVERIFY(file.read(3) == QByteArray("\xEF\xBB\xBF"));

    const QString script =
        QStringLiteral("import sys, csv\n"
                       "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                       "    for row in csv.reader(f):\n"
                       "        print('\\t'.join(row))\n");
    const Run read = run(debianPython(), {QStringLiteral("-c"), script, path});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    // Parsed by the csv module and joined with tabs, every row must equal QuoteTabText field for
    // field, so quoting and escapes round-trip.
    QCOMPARE(read.out, QuoteTabText(quote_));
    // No thousands separators: the amounts read as numbers.
    QVERIFY(read.out.contains(u'\t' + YuanText(quote_.total, false) + u'\n'));
    QVERIFY(!read.out.contains(YuanText(quote_.total, true)));
}

void QuoteFilesTest::failedSavesLeaveNoHalfFile() {
    // The folder does not exist. The save fails, and its notice quotes the missing part of the
    // path.
    const QString missingFolder = dir_.filePath(QStringLiteral("无此文件夹/报价单.pdf"));
    const auto pdf = SaveQuotePdf(quote_, missingFolder);
    QVERIFY(!pdf.ok());
    QVERIFY2(pdf.notice().text.contains(QStringLiteral("无此文件夹")),
             qPrintable(pdf.notice().text));

    const auto sheet =
        SaveQuoteWorkbook(quote_, dir_.filePath(QStringLiteral("无此文件夹/a.xlsx")));
    QVERIFY(!sheet.ok());
    QVERIFY(sheet.notice().text.contains(QStringLiteral("不存在")));

    // A file in the way of the rename: the older file stays and no temporary is left behind.
    QDir(dir_.path()).mkdir(QStringLiteral("旧"));
    // A directory stands at the target name, so the final rename cannot put the workbook in its
    // place.
    const QString blocked = dir_.filePath(QStringLiteral("旧"));
    const auto overFolder = SaveQuoteWorkbook(quote_, blocked);
    QVERIFY(!overFolder.ok());
    // The directory survives the failed save.
    QVERIFY(QFileInfo(blocked).isDir());
    // No file whose name starts with a dot may remain; this check takes such a name to be a
    // leftover temporary.
    const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(std::none_of(left.cbegin(), left.cend(),
                          [](const QString &name) { return name.startsWith(u'.'); }),
             qPrintable(left.join(u' ')));
}

// A partial quote (no supply price) with a customer name a spreadsheet would run, read back
// from each of the four files: the same 合计, the same capitals, the same note of what the total
// leaves out.
void QuoteFilesTest::fourFormatsShowTheSameTotal() {
    QuoteRequest request = sampleRequest();
    request.prices.supplies.clear();
    // Clearing supply prices makes the quote partial, and the customer name is a formula text.
    request.header.customer = QStringLiteral("=HYPERLINK(\"http://x\",\"点\")");
    const Quote partial = quoteOf(request);
    const QString words = QStringLiteral("人民币壹拾陆万伍仟叁佰柒拾元零壹角捌分");
    QCOMPARE(TotalInWords(partial), words);
    // 165370.18 is the total without any amount for the supplies.
    QCOMPARE(YuanText(partial.total, false), QStringLiteral("165370.18"));
    const QString note = QStringLiteral("不含未定价项目：电源");
    QCOMPARE(IncompleteNote(partial), note);

    const QString pdf = dir_.filePath(QStringLiteral("partial.pdf"));
    QVERIFY(SaveQuotePdf(partial, pdf).ok());
    const QString pdfText =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"}).out;
    // In the PDF the words follow their label directly. The note comes before the 合计 row, which
    // shows the total with separators.
    QVERIFY2(pdfText.contains(QStringLiteral("合计金额（大写）：") + words), qPrintable(pdfText));
    QVERIFY2(
        pdfText.contains(QRegularExpression(note + QStringLiteral(".*合计（元）\\s+165,370.18"))),
        qPrintable(pdfText));

    const QString xlsx = dir_.filePath(QStringLiteral("partial.xlsx"));
    QVERIFY(SaveQuoteWorkbook(partial, xlsx).ok());
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "v = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
        "print('paper', v.page_setup.paperSize, v.page_setup.orientation, "
        "v.page_setup.fitToWidth,\n"
        "      v.page_setup.fitToHeight, v.sheet_properties.pageSetUpPr.fitToPage, "
        "v.print_title_rows)\n"
        "for row in v.iter_rows():\n"
        "    print('\\t'.join('' if c.value is None else str(c.value) for c in row))\n");
    const Run sheet = run(debianPython(), {QStringLiteral("-c"), script, xlsx});
    QVERIFY2(sheet.exitCode == 0, qPrintable(sheet.err));
    // Portrait pages; fitToHeight 0 leaves the page count free while the sheet is fitted to the
    // page; fitToPage is on and title rows repeat on every printed page. fitToWidth may read 1 or
    // be unset.
    QVERIFY2(sheet.out.contains(QRegularExpression(
                 QStringLiteral("paper 9 portrait (1|None) 0 True \\$\\d+:\\$\\d+"))),
             qPrintable(sheet.out));
    QVERIFY2(
        sheet.out.contains(QRegularExpression(QStringLiteral("合计金额（大写）\t") + words +
                                              QStringLiteral("\t.*合计（元）\t165370.18\t\n"))),
        qPrintable(sheet.out));
    // The supply row follows: 90 supplies plus 3 spares (2.7 raised) ship as 93, with empty price
    // and amount cells.
    QVERIFY(sheet.out.contains(note));
    // The unpriced supply line has no amount, as in the PDF.
    QVERIFY2(sheet.out.contains(
                 QRegularExpression(QStringLiteral("\n2\t电源\t5V40A\t90\t3\t93\t个\t\t\t\n"))),
             qPrintable(sheet.out));

    const QString csv = dir_.filePath(QStringLiteral("partial.csv"));
    QVERIFY(SaveBytes(csv, QuoteCsv(partial)).ok());
    const QString csvScript =
        QStringLiteral("import sys, csv\n"
                       "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                       "    for row in csv.reader(f):\n"
                       "        print('\\t'.join(row))\n");
    // The same csv reading as in csvRoundTrips.
    const QString csvText = run(debianPython(), {QStringLiteral("-c"), csvScript, csv}).out;
    // The total, its words and the 注意 note stand on three consecutive rows.
    QVERIFY2(csvText.contains(QStringLiteral("合计（元）\t165370.18\n合计金额（大写）\t") + words +
                              QStringLiteral("\n注意\t") + note + u'\n'),
             qPrintable(csvText));
    // A spreadsheet shows the name as typed and never runs it.
    QVERIFY2(csvText.contains(QStringLiteral("客户\t'=HYPERLINK(")), qPrintable(csvText));

    // In the JSON the total is a number, not formatted text, and incomplete names each unpriced
    // line.
    const QJsonObject totals =
        QJsonDocument::fromJson(QuoteJson(partial)).object()[QStringLiteral("totals")].toObject();
    QCOMPARE(totals[QStringLiteral("total")].toDouble(), 165370.18);
    QCOMPARE(totals[QStringLiteral("totalInWords")].toString(), words);
    QCOMPARE(totals[QStringLiteral("incomplete")].toArray(), QJsonArray{QStringLiteral("电源")});
}

// The seller's details, the terms and the seal areas in the PDF a customer reads; a document too
// long for one page goes on to a second, each page numbered out of the whole.
void QuoteFilesTest::profileInTheDocument() {
    // Every profile field is filled so each can be found in the PDF text.
    QuoteRequest request = sampleRequest();
    request.profile.companyName = QStringLiteral("深圳某某光电有限公司");
    request.profile.address = QStringLiteral("深圳市宝安区某某路 8 号");
    request.profile.phone = QStringLiteral("0755-12345678");
    request.profile.contact = QStringLiteral("王工");
    request.profile.bank = QStringLiteral("某某银行宝安支行");
    request.profile.account = QStringLiteral("6222 0000 1111 2222");
    request.profile.validityDays = 30;
    request.profile.paymentTerms = QStringLiteral("合同签订后预付 50%，发货前付清余款");
    request.profile.deliveryTime = QStringLiteral("收到预付款后 15 个工作日");
    request.profile.warranty = QStringLiteral("整屏两年");
    request.profile.remarks = QStringLiteral("运输到现场，不含吊装。");
    const Quote quote = quoteOf(request);

    const QString path = dir_.filePath(QStringLiteral("profile.pdf"));
    QVERIFY(SaveQuotePdf(quote, path).ok());
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"}).out;
    for (const QString &shown :
         {QStringLiteral("深圳某某光电有限公司"), QStringLiteral("深圳市宝安区某某路 8 号"),
          QStringLiteral("0755-12345678"), QStringLiteral("王工"),
          QStringLiteral("某某银行宝安支行"), QStringLiteral("6222 0000 1111 2222"),
          QStringLiteral("以上报价含 13% 增值税"),
          QStringLiteral("报价有效期：30 天，至 2027年1月12日"),
          QStringLiteral("付款方式：合同签订后预付 50%，发货前付清余款"),
          QStringLiteral("交货期：收到预付款后 15 个工作日"), QStringLiteral("质保期：整屏两年"),
          QStringLiteral("备注：运输到现场，不含吊装。"), QStringLiteral("报价单位（盖章）："),
          QStringLiteral("客户确认（签字/盖章）："), QStringLiteral("序号")})
        QVERIFY2(text.contains(shown), qPrintable(shown + u'\n' + text));

    // Blanks are optional around the digits because pdftotext may close them up.
    const auto pageNumber = [](int page, int pages) {
        return QRegularExpression(
            QStringLiteral("第\\s*%1\\s*页\\s*共\\s*%2\\s*页").arg(page).arg(pages));
    };
    // Each page says which it is of how many.
    const QRegularExpressionMatch counted =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n"))
            .match(run(QStringLiteral("pdfinfo"), {path}).out);
    QVERIFY(counted.hasMatch());
    // The count comes from pdfinfo, so every page, however many there are, must carry its number.
    const int pages = counted.captured(1).toInt();
    for (int page = 1; page <= pages; ++page)
        QVERIFY2(text.contains(pageNumber(page, pages)), qPrintable(text.right(300)));

    // Remarks that fill a page push the terms and the seal areas onto a second one.
    request.profile.remarks = QString(40, u'注').repeated(60);
    // The remarks set above, 40 characters repeated 60 times for 2400 in all, run past one page.
    const QString longPath = dir_.filePath(QStringLiteral("long.pdf"));
    QVERIFY(SaveQuotePdf(quoteOf(request), longPath).ok());
    const QRegularExpressionMatch longCount =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n"))
            .match(run(QStringLiteral("pdfinfo"), {longPath}).out);
    const int longPages = longCount.captured(1).toInt();
    QVERIFY(longPages >= 2);
    const QString longText =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), longPath, "-"}).out;
    for (int page = 1; page <= longPages; ++page)
        QVERIFY(longText.contains(pageNumber(page, longPages)));
    // Pages after the first carry the running head with the quote number and （续）, and the
    // customer's seal area still appears.
    QVERIFY(longText.contains(QStringLiteral("报价单 20261213-0007（续）")));
    QVERIFY(longText.contains(QStringLiteral("客户确认（签字/盖章）：")));
}

// A project's PDF: each screen a section with its subtotal, as many pages as it takes, each
// numbered and each after the first under the running head; the project's 合计 once, at the
// end. A project of one screen of count 1 reads as that screen's own quote.
void QuoteFilesTest::projectPdfRunsOnNumberedPages() {
    QList<QuoteSection> sections;
    for (int i = 0; i < 12; ++i) {
        QuoteRequest request = sampleRequest();
        // Twelve screens from the same sample request, with counts cycling 1, 2, 3.
        request.count = 1 + i % 3;
        sections.append({QStringLiteral("屏%1").arg(i + 1), request.count, quoteOf(request)});
    }
    // 角屏 is passed as a screen that could not be included, and the PDF must note it as left out.
    const ProjectQuote project =
        *CombineQuotes(quote_.header, quote_.rates, sections, {QStringLiteral("角屏")});
    const QString path = dir_.filePath(QStringLiteral("工程.pdf"));
    QVERIFY(SaveProjectQuotePdf(project, path).ok());
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"}).out;
    // pdftotext ends each page with a form feed, so splitting on it leaves an empty last piece,
    // which is dropped.
    QStringList pages = text.split(u'\f');
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    QVERIFY2(pages.size() > 2, qPrintable(text));
    for (int n = 1; n <= pages.size(); ++n) {
        const QString &page = pages[n - 1];
        // pdftotext closes up the spaces of the page number.
        QVERIFY2(page.contains(QRegularExpression(
                     QStringLiteral("第\\s*%1\\s*页\\s*共\\s*%2\\s*页").arg(n).arg(pages.size()))),
                 qPrintable(page));
        // Every page after the first must carry the running head with the quote number.
        if (n > 1)
            QVERIFY2(page.contains(QStringLiteral("报价单 %1（续）").arg(quote_.header.number)),
                     qPrintable(page));
    }
    // One 本屏小计 per screen: twelve in all.
    QCOMPARE(text.count(QStringLiteral("本屏小计")), 12);
    // The second screen, 屏2, has count 2, shown as 屏幕 2 屏2 × 2.
    QVERIFY(text.contains(QStringLiteral("屏幕 2 屏2 × 2")));
    for (const QuoteSection &section : sections)
        QVERIFY(text.contains(YuanText(section.quote.subtotal, true)));
    // The project's 合计 appears once, on the last page, with the combined total.
    QCOMPARE(text.count(QStringLiteral("合计（元）")), 1);
    QVERIFY2(pages.last().contains(QRegularExpression(
                 QStringLiteral("合计（元）\\s+") +
                 QRegularExpression::escape(YuanText(project.whole.total, true)))),
             qPrintable(pages.last()));
    QVERIFY(text.contains(QStringLiteral("角屏：模组已不在参数表中，未计入报价。")));

    // A project of one screen at count 1 must give the very same text as that quote's own PDF.
    const ProjectQuote one = *CombineQuotes(quote_.header, quote_.rates,
                                            {QuoteSection{QStringLiteral("主屏"), 1, quote_}}, {});
    const QString onePath = dir_.filePath(QStringLiteral("一屏工程.pdf"));
    const QString quotePath = dir_.filePath(QStringLiteral("一屏报价.pdf"));
    QVERIFY(SaveProjectQuotePdf(one, onePath).ok());
    QVERIFY(SaveQuotePdf(quote_, quotePath).ok());
    QCOMPARE(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), onePath, "-"}).out,
             run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), quotePath, "-"}).out);
}

void QuoteFilesTest::englishDocument_data() {
    QTest::addColumn<QString>("format");
    // One data row per output format.
    for (const char *format : {"pdf", "xlsx", "csv", "text"})
        QTest::addRow("%s", format) << QString::fromLatin1(format);
}

// The same partial quote in English, read back from each file: English labels, the amount in
// words of the exporters' proformas, the module's name as stored, no Chinese label left.
void QuoteFilesTest::englishDocument() {
    QFETCH(QString, format);
    QuoteRequest request = sampleRequest();
    request.prices.supplies.clear();
    // English with supplies unpriced: the same partial total as the Chinese case, now in English
    // words.
    request.language = QuoteLanguage::English;
    request.profile.companyName = QStringLiteral("Shenzhen Example Co.");
    request.profile.paymentTerms = QStringLiteral("50% with order");
    const Quote quote = quoteOf(request);
    const QString words = QStringLiteral(
        "SAY RMB ONE HUNDRED SIXTY FIVE THOUSAND THREE HUNDRED SEVENTY AND CENTS EIGHTEEN ONLY");
    QCOMPARE(TotalInWords(quote), words);

    QString text;
    if (format == u"pdf") {
        const QString path = dir_.filePath(QStringLiteral("english.pdf"));
        QVERIFY(SaveQuotePdf(quote, path).ok());
        // Read without -layout: only the words matter here, not their columns.
        text = run(QStringLiteral("pdftotext"), {path, "-"}).out;
    } else if (format == u"xlsx") {
        const QString path = dir_.filePath(QStringLiteral("english.xlsx"));
        QVERIFY(SaveQuoteWorkbook(quote, path).ok());
        // The script prints the sheet names, then each row's non-empty values.
        const Run read =
            run(debianPython(), {QStringLiteral("-c"),
                                 QStringLiteral("import sys, openpyxl\n"
                                                "b = openpyxl.load_workbook(sys.argv[1])\n"
                                                "print(b.sheetnames)\n"
                                                "for row in b.active.iter_rows(values_only=True):\n"
                                                "    print(*[c for c in row if c is not None])\n"),
                                 path});
        QVERIFY2(read.exitCode == 0, qPrintable(read.err));
        text = read.out;
    } else if (format == u"csv") {
        // CSV and plain text are built in memory and read without saving.
        text = QString::fromUtf8(QuoteCsv(quote));
    } else {
        text = QuotePlainText(quote);
    }
    // simplified() turns each run of blanks and line breaks into one space, so a label broken
    // across lines still matches.
    text = text.simplified();
    for (const QString &label :
         {QStringLiteral("Quotation"), QStringLiteral("Customer"), QStringLiteral("Qty"),
          QStringLiteral("Unit price"), QStringLiteral("Amount"), QStringLiteral("Total"),
          QStringLiteral("Amount in words"), words, QStringLiteral("LED module"),
          QStringLiteral("室内全彩P4"), QStringLiteral("Excludes unpriced: Power supply"),
          QStringLiteral("Payment terms"), QStringLiteral("Prices include 13% VAT"),
          QStringLiteral("Customer (signature/seal)")})
        QVERIFY2(text.contains(label), qPrintable(label + u'\n' + text));
    // None of these Chinese labels may remain, while the module name 室内全彩P4 is expected as stored.
    for (const QString &chinese : {QStringLiteral("报价单"), QStringLiteral("合计"),
                                   QStringLiteral("单价"), QStringLiteral("人民币")})
        QVERIFY2(!text.contains(chinese), qPrintable(chinese + u'\n' + text));
}

// This runner uses QTEST_MAIN, where the unit cases use the GUI-less main.
QTEST_MAIN(QuoteFilesTest)
#include "tst_quote_files.moc"
