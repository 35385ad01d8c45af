// Two desks edit the price list at once: a save never undoes the other desk's change unseen.
// Every case runs on both catalogues, a Varno.dat and the test server.
#include "FixtureCatalogue.h"
#include "FixtureTable.h"
#include "PriceStore.h"

#include <QTemporaryDir>
#include <QtTest>

// Registers PriceList as a Qt metatype, which QTest::addColumn<PriceList> and QFETCH need so a
// whole price list can be one column of a data row.
Q_DECLARE_METATYPE(PriceList)

namespace {

PriceList startingPrices() {
    PriceList prices;
    prices.fixed[int(FixedItem::ReceivingCard)] = 10000;
    prices.fixed[int(FixedItem::SendingCard)] = 20000;
    prices.supplies.insert(QStringLiteral("5V40A"), 3500);
    return prices;
}

// Starts from startingPrices() and overrides it. A fixed item given std::nullopt loses its price,
// and a supply insert replaces any entry of the same name. For example, with({{ReceivingCard,
// 11000}}) gives ReceivingCard 11000, SendingCard 20000 and 5V40A 3500.
PriceList with(std::initializer_list<std::pair<FixedItem, std::optional<Fen>>> fixed,
               std::initializer_list<std::pair<const char *, Fen>> supplies = {}) {
    PriceList prices = startingPrices();
    for (const auto &[item, price] : fixed)
        prices.fixed[int(item)] = price;
    for (const auto &[name, price] : supplies)
        prices.supplies.insert(QString::fromUtf8(name), price);
    return prices;
}

} // namespace

class PriceProtectionTest : public QObject {
    Q_OBJECT

private slots:
    // Rows added here are global, so each row of every test function runs once on the file
    // catalogue and once on the server; the test reads the flag with QFETCH_GLOBAL.
    void initTestCase_data();
    // Runs before each row, so every row gets an empty temporary directory and no catalogue file
    // is shared between rows.
    void init();
    void secondSaveKeepsTheFirstDesksChanges_data();
    void secondSaveKeepsTheFirstDesksChanges();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

void PriceProtectionTest::initTestCase_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("Varno.dat") << false;
    QTest::newRow("server") << true;
}

void PriceProtectionTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Both desks read startingPrices(). "theirs" is saved first and "mine" second. "stored" is what a
// fresh reader must then see.
void PriceProtectionTest::secondSaveKeepsTheFirstDesksChanges_data() {
    QTest::addColumn<PriceList>("theirs");
    QTest::addColumn<PriceList>("mine");
    QTest::addColumn<QString>("refused"); // the entry my save names, or none
    QTest::addColumn<PriceList>("stored");

    using Item = FixedItem;
    // Both desks changed ReceivingCard, so my save is refused and names that entry. "stored" keeps
    // their 11000 there, and it also holds my SendingCard 21000, which they left untouched.
    QTest::newRow("same entry") << with({{Item::ReceivingCard, 11000}})
                                << with({{Item::ReceivingCard, 12000}, {Item::SendingCard, 21000}})
                                << QStringLiteral("接收卡")
                                << with({{Item::ReceivingCard, 11000}, {Item::SendingCard, 21000}});
    // Edits to different entries do not conflict, so both survive: ReceivingCard 12000 from me and
    // SendingCard 22000 from them.
    QTest::newRow("different entries")
        << with({{Item::SendingCard, 22000}}) << with({{Item::ReceivingCard, 12000}}) << QString()
        << with({{Item::ReceivingCard, 12000}, {Item::SendingCard, 22000}});
    // A deletion counts as a change. My edit of the deleted entry is refused, and the entry stays
    // absent.
    QTest::newRow("deleted by the other desk")
        << with({{Item::ReceivingCard, std::nullopt}}) << with({{Item::ReceivingCard, 12000}})
        << QStringLiteral("接收卡") << with({{Item::ReceivingCard, std::nullopt}});
    // An entry that was absent when both desks read it, then added by both, also conflicts; the
    // first desk's 4200 is kept.
    QTest::newRow("new entry added by both")
        << with({}, {{"5V60A", 4200}}) << with({}, {{"5V60A", 4300}}) << QStringLiteral("5V60A")
        << with({}, {{"5V60A", 4200}});
    // The same value saved twice is no conflict, so the second save succeeds with 12000.
    QTest::newRow("the same change on both")
        << with({{Item::ReceivingCard, 12000}}) << with({{Item::ReceivingCard, 12000}}) << QString()
        << with({{Item::ReceivingCard, 12000}});
}

void PriceProtectionTest::secondSaveKeepsTheFirstDesksChanges() {
    QFETCH_GLOBAL(bool, server);
    QFETCH(PriceList, theirs);
    QFETCH(PriceList, mine);
    QFETCH(QString, refused);
    QFETCH(PriceList, stored);

    // The catalogue holds one module row, and its kind follows the global "server" row.
    const FixtureCatalogue catalogue(server ? FixtureCatalogue::Kind::Server
                                            : FixtureCatalogue::Kind::File,
                                     dir_->path(), {FixtureModule("室内", "全彩", "P4", 4)});
    QVERIFY(catalogue.isValid());
    const CatalogueLocation location = catalogue.location(QStringLiteral("ledestimate_editor"));
    {
        // The braces destroy this store before the desks open, so it only seeds the shared list.
        PriceStore first(location);
        QVERIFY(first.open());
        QVERIFY(first.load());
        QVERIFY(first.save(startingPrices()));
    }

    // Both desks open the price list before either saves.
    PriceStore theirDesk(location);
    PriceStore myDesk(location);
    QVERIFY(theirDesk.open());
    QVERIFY(myDesk.open());
    QCOMPARE(*theirDesk.load(), startingPrices());
    QCOMPARE(*myDesk.load(), startingPrices());
    const auto theirSave = theirDesk.save(theirs);
    // notice() is only read when the save failed; on success the message is an empty string.
    QVERIFY2(theirSave, qPrintable(theirSave ? QString() : theirSave.notice().text));

    const auto mySave = myDesk.save(mine);
    if (refused.isEmpty()) {
        QVERIFY2(mySave, qPrintable(mySave ? QString() : mySave.notice().text));
    } else {
        QVERIFY(!mySave);
        // The entry's name must come first, followed by the fixed refusal phrase.
        QVERIFY2(mySave.notice().text.startsWith(refused + QStringLiteral("的单价已被别人修改")),
                 qPrintable(mySave.notice().text));
        // Saving again changes nothing: the refusal stands until the desk reads the list anew.
        const auto again = myDesk.save(mine);
        QVERIFY(!again);
        QCOMPARE(again.notice().text, mySave.notice().text);
    }
    // A separate store shows what was persisted, independent of anything myDesk holds in memory.
    PriceStore reader(location);
    QVERIFY(reader.open());
    QCOMPARE(*reader.load(), stored);

    // Once read anew, this desk's change goes through.
    QCOMPARE(*myDesk.load(), stored);
    QVERIFY(myDesk.save(mine));
    QCOMPARE(*reader.load(), mine);
}

// Runs the tests without a GUI application; the .moc include supplies the code Q_OBJECT needs.
QTEST_GUILESS_MAIN(PriceProtectionTest)
#include "tst_price_protection.moc"
