#include "DataPlaces.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each case lays out a program folder, an installed seed table and a user's data folder in a
// temporary directory, as a build folder or an installed program would have them.
class DataPlacesTest : public QObject {
    Q_OBJECT

public:
    enum class Place { Beside, User };
    Q_ENUM(Place)
    enum class Seed { None, Whole, Empty };
    Q_ENUM(Seed)

private slots:
    void choosesAndCopies_data();
    void choosesAndCopies();
};

namespace {

// Enough of a database file for the copy's check; the table's contents are the store's concern.
QByteArray seedBytes() {
    return QByteArray("SQLite format 3\0", 16) + QByteArray(4096 - 16, 'r');
}

void writeFile(const QString &path, const QByteArray &content) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void DataPlacesTest::choosesAndCopies_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<Seed>("seed");
    QTest::addColumn<bool>("tableBeside");
    QTest::addColumn<bool>("settingsBeside");
    QTest::addColumn<bool>("userTable");
    QTest::addColumn<bool>("userFolderBlocked");
    QTest::addColumn<Place>("tablePlace");
    QTest::addColumn<Place>("settingsPlace");
    QTest::addColumn<bool>("copies");
    QTest::addColumn<bool>("fails");

    // folder, seed, beside: table, ini, user table, blocked -> table, ini, copies, fails
    QTest::newRow("build folder") << true << Seed::None << true << true << false << false
                                  << Place::Beside << Place::Beside << false << false;
    // The open reports the missing file; a build folder never gets a table from elsewhere.
    QTest::newRow("build folder without a table")
        << true << Seed::None << false << false << false << false << Place::Beside << Place::Beside
        << false << false;
    QTest::newRow("files beside an installed program win")
        << false << Seed::Whole << true << true << true << false << Place::Beside << Place::Beside
        << false << false;
    QTest::newRow("table beside, settings in the user folder")
        << false << Seed::Whole << true << false << false << false << Place::Beside << Place::User
        << false << false;
    QTest::newRow("first start of an installed program")
        << false << Seed::Whole << false << false << false << false << Place::User << Place::User
        << true << false;
    QTest::newRow("later start keeps the user's table")
        << false << Seed::Whole << false << false << true << false << Place::User << Place::User
        << false << false;
    // An administrator, or an install into a private prefix: bin/ is writable but still the
    // program's, not the user's.
    QTest::newRow("installed into a writable folder")
        << true << Seed::Whole << false << false << false << false << Place::User << Place::User
        << true << false;
    QTest::newRow("shipped table missing") << false << Seed::None << false << false << false
                                           << false << Place::User << Place::User << false << true;
    QTest::newRow("shipped table empty") << false << Seed::Empty << false << false << false << false
                                         << Place::User << Place::User << false << true;
    QTest::newRow("user folder cannot be made")
        << false << Seed::Whole << false << false << false << true << Place::User << Place::User
        << false << true;
}

void DataPlacesTest::choosesAndCopies() {
    QFETCH(bool, folderWritable);
    QFETCH(Seed, seed);
    QFETCH(bool, tableBeside);
    QFETCH(bool, settingsBeside);
    QFETCH(bool, userTable);
    QFETCH(bool, userFolderBlocked);
    QFETCH(Place, tablePlace);
    QFETCH(Place, settingsPlace);
    QFETCH(bool, copies);
    QFETCH(bool, fails);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir program(root.filePath(QStringLiteral("bin")));
    QVERIFY(QDir().mkpath(program.path()));
    const QString shipped = root.filePath(QStringLiteral("share/ledestimate/Varno.dat"));
    // A file where the user's folder should go: no folder can be made beneath it.
    const QString blocker = root.filePath(QStringLiteral("home"));
    const QDir user(root.filePath(QStringLiteral("home/.local/share/ledestimate")));

    if (seed != Seed::None) {
        writeFile(shipped, seed == Seed::Whole ? seedBytes() : QByteArray());
        QVERIFY(
            QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const QByteArray ownTable("the user's own table");
    if (tableBeside)
        writeFile(program.filePath(QStringLiteral("Varno.dat")), ownTable);
    if (settingsBeside)
        writeFile(program.filePath(QStringLiteral("ledestimate.ini")), "[General]\n");
    if (userTable)
        writeFile(user.filePath(QStringLiteral("Varno.dat")), ownTable);
    if (userFolderBlocked)
        writeFile(blocker, "not a folder");

    const DataPlaceFacts facts{program.path(), folderWritable, user.path(), shipped};
    const DataPlaces located = LocateDataPlaces(facts);
    const auto expectedPath = [&](Place place, const QString &name) {
        return place == Place::Beside ? program.filePath(name) : user.filePath(name);
    };
    QCOMPARE(located.moduleTablePath, expectedPath(tablePlace, QStringLiteral("Varno.dat")));
    QCOMPARE(located.settingsPath, expectedPath(settingsPlace, QStringLiteral("ledestimate.ini")));

    const Result<DataPlaces> prepared = PrepareDataPlaces(facts);
    QCOMPARE(prepared.ok(), !fails);
    if (fails) {
        QVERIFY(!prepared.notice().text.isEmpty());
        QVERIFY(prepared.notice().text.contains(QDir::toNativeSeparators(located.moduleTablePath)));
        // No empty or partial table, and no temporary file left behind.
        const QStringList left =
            user.exists() ? user.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                          : QStringList();
        QCOMPARE(left, QStringList());
        return;
    }
    QCOMPARE(prepared->moduleTablePath, located.moduleTablePath);
    QVERIFY(prepared->seedToCopy.isEmpty());

    const QByteArray table = readFile(prepared->moduleTablePath);
    QCOMPARE(table, copies ? seedBytes() : (tableBeside || userTable ? ownTable : QByteArray()));
    if (copies) {
        // The user's copy takes edits although the shipped table is read-only.
        QVERIFY(QFile::permissions(prepared->moduleTablePath) & QFile::WriteOwner);
        QCOMPARE(user.entryList(QDir::Files | QDir::Hidden), QStringList{"Varno.dat"});
        // The price list in it is commercial data: the folder made for it is its user's alone.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(user.path()) & others, QFileDevice::Permissions());
    }
}

QTEST_GUILESS_MAIN(DataPlacesTest)
#include "tst_data_places.moc"
