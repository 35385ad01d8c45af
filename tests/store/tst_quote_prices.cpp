// A quote reads only the prices it needs: its module's entry beside the supplies, items and
// rates. What it reads must answer exactly as the whole list does, among names that differ only
// in Latin case, and what it reads can never be saved over the whole list.
// Every case runs on both catalogues, a Varno.dat and the test server.
#include "FixtureCatalogue.h"
#include "FixtureTable.h"
#include "PriceStore.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace {

const QString moduleKind = QStringLiteral("模组");

// Names that differ only in Latin case, names with many Latin letters (more spellings than are
// looked up one by one), letters at the ends of the alphabet, and entries with one value only.
PriceList storedPrices() {
    PriceList prices;
    const std::pair<const char *, ModulePrice> modules[] = {
        {"室内全彩P4", {100, 450}},
        {"室内全彩p4", {200, 460}},
        {"室内全彩P4-2", {210, std::nullopt}},
        {"户外p10", {300, std::nullopt}},
        {"半户外pA", {400, 1}},
        {"半户外PA", {500, 2}},
        {"smd-outdoor-p10", {600, 3}},
        {"SMD-OUTDOOR-P10", {700, 4}},
        {"SMD-OUTDOOR-P16", {800, 5}},
        {"zzzzzzz-1", {900, std::nullopt}},
        {"ZzZzZzZ-1", {950, std::nullopt}},
        {"ZZZZZZZ-2", {990, std::nullopt}},
        {"户外P16", {std::nullopt, 9000}},
        {"Φ5单色", {50, 60}},
    };
    for (const auto &[name, price] : modules)
        prices.modules.insert(QString::fromUtf8(name), price);
    prices.supplies.insert(QStringLiteral("5V40A"), 3500);
    prices.supplies.insert(QStringLiteral("5V60A"), 4200);
    prices.fixed[int(FixedItem::ReceivingCard)] = 10000;
    prices.fixed[int(FixedItem::Transport)] = 0;
    prices.spareRate = 250;
    prices.markupRate = 1000;
    prices.taxRate = 1300;
    return prices;
}

QString noticeOf(const Result<PriceList> &result) {
    return result ? QString() : result.notice().text;
}

// Entries as comparable lines, in one order whatever order an engine gives them in.
QStringList linesOf(const QList<PriceEntry> &entries) {
    QStringList lines;
    const auto text = [](const std::optional<qint64> &value) {
        return value ? QString::number(*value) : QStringLiteral("-");
    };
    for (const PriceEntry &entry : entries)
        lines << QStringList{entry.kind, entry.name, text(entry.value), text(entry.grams)}.join(
            u'|');
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

class QuotePricesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void answersAsTheWholeList_data();
    void answersAsTheWholeList();
    void partOfTheListIsNeverSaved();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FixtureCatalogue> catalogue_;
    CatalogueLocation location_;
};

void QuotePricesTest::initTestCase_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("Varno.dat") << false;
    QTest::newRow("server") << true;
}

void QuotePricesTest::init() {
    QFETCH_GLOBAL(bool, server);
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    catalogue_ = std::make_unique<FixtureCatalogue>(
        server ? FixtureCatalogue::Kind::Server : FixtureCatalogue::Kind::File, dir_->path(),
        QList<ModuleRecord>{FixtureModule("室内", "全彩", "P4", 4)});
    QVERIFY(catalogue_->isValid());
    location_ = catalogue_->location(QStringLiteral("ledestimate_editor"));
    PriceStore store(location_);
    QVERIFY(store.open());
    QVERIFY(store.load());
    const auto saved = store.save(storedPrices());
    QVERIFY2(saved, qPrintable(saved ? QString() : saved.notice().text));
}

void QuotePricesTest::answersAsTheWholeList_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<Fen>("price"); // -1: none

    QTest::newRow("exact spelling, others beside it") << QStringLiteral("室内全彩P4") << Fen(100);
    QTest::newRow("the other exact spelling") << QStringLiteral("室内全彩p4") << Fen(200);
    QTest::newRow("only another spelling") << QStringLiteral("户外P10") << Fen(300);
    QTest::newRow("no exact: first spelling in name order")
        << QStringLiteral("半户外pa") << Fen(500);
    QTest::newRow("many letters, exact") << QStringLiteral("smd-outdoor-p10") << Fen(600);
    QTest::newRow("many letters, no exact") << QStringLiteral("Smd-Outdoor-P10") << Fen(700);
    QTest::newRow("many letters, last of the alphabet") << QStringLiteral("zZzZzZz-1") << Fen(950);
    QTest::newRow("many letters, no price") << QStringLiteral("Smd-Outdoor-P20") << Fen(-1);
    QTest::newRow("weight only") << QStringLiteral("户外p16") << Fen(-1);
    QTest::newRow("letter beyond Latin") << QStringLiteral("φ5单色") << Fen(-1);
    QTest::newRow("no price at all") << QStringLiteral("室内全彩P5") << Fen(-1);
    QTest::newRow("no Latin letters, no price") << QStringLiteral("单色") << Fen(-1);
    QTest::newRow("empty name") << QStringLiteral("") << Fen(-1);
}

void QuotePricesTest::answersAsTheWholeList() {
    QFETCH(QString, module);
    QFETCH(Fen, price);

    PriceStore wholeStore(location_);
    QVERIFY(wholeStore.open());
    const auto whole = wholeStore.load();
    QVERIFY2(whole, qPrintable(noticeOf(whole)));
    PriceStore quoteStore(location_);
    QVERIFY(quoteStore.open());
    const auto part = quoteStore.loadFor({module});
    QVERIFY2(part, qPrintable(noticeOf(part)));

    QCOMPARE(part->modulePrice(module), whole->modulePrice(module));
    QCOMPARE(part->modulePrice(module).value_or(ModulePrice{}).unitPrice.value_or(-1), price);
    QCOMPARE(part->supplies, whole->supplies);
    QCOMPARE(part->fixed, whole->fixed);
    QCOMPARE(part->spareRate, whole->spareRate);
    QCOMPARE(part->markupRate, whole->markupRate);
    QCOMPARE(part->taxRate, whole->taxRate);
    // Only the spellings of the one module were read.
    for (const QString &name : part->modules.keys())
        QVERIFY2(name.compare(module, Qt::CaseInsensitive) == 0, qPrintable(name));
    QVERIFY(part->someModulesOnly);
    QVERIFY(!whole->someModulesOnly);

    // The engine's reading through the key gives what picking from the whole list gives.
    const auto engine = MakeStoreEngine(location_);
    QVERIFY(engine->open());
    const auto read = engine->readPricesFor({module, module});
    const auto picked = engine->StoreEngine::readPricesFor({module});
    QVERIFY(read && picked && read->has_value() && picked->has_value());
    QCOMPARE(linesOf(**read), linesOf(**picked));
}

void QuotePricesTest::partOfTheListIsNeverSaved() {
    PriceStore reader(location_);
    QVERIFY(reader.open());
    const PriceList before = *reader.load();

    // The store that read part of the list saves nothing, not even an entry it did read.
    PriceStore quoteStore(location_);
    QVERIFY(quoteStore.open());
    PriceList part = *quoteStore.loadFor({QStringLiteral("室内全彩P4")});
    part.setModulePrice(QStringLiteral("室内全彩P4"), ModulePrice{1, 1});
    part.supplies.insert(QStringLiteral("5V40A"), 1);
    const auto saved = quoteStore.save(part);
    QVERIFY(!saved);
    QCOMPARE(saved.notice().text, QStringLiteral("这份单价表只读了报价用到的单价，不能保存。"));

    // Nor does a store that read the whole list save a part as the whole.
    PriceStore editor(location_);
    QVERIFY(editor.open());
    QVERIFY(editor.load());
    QVERIFY(!editor.save(part));
    QCOMPARE(*reader.load(), before);

    // Once the whole list is read again, the quote's store saves as any other.
    PriceList whole = *quoteStore.load();
    whole.supplies.insert(QStringLiteral("5V40A"), 3600);
    const auto resaved = quoteStore.save(whole);
    QVERIFY2(resaved, qPrintable(resaved ? QString() : resaved.notice().text));
    QCOMPARE(reader.load()->supplies.value(QStringLiteral("5V40A")), 3600);
    QCOMPARE(reader.load()->modules, before.modules);
}

QTEST_GUILESS_MAIN(QuotePricesTest)
#include "tst_quote_prices.moc"
