#include "AppSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Hashes the tests write need not resist guessing; a low count keeps each check quick.
constexpr int fixtureIterations = 1000;
} // namespace

// The settings file as shipped: the gate passwords are checked against its hashes, never
// against texts in the program. Every test works on a temporary copy.
class AppSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void checksTypedTextAsAWhole_data();
    void checksTypedTextAsAWhole();
    void comparesCaseSensitively();

    void locksGateWithoutUsableHash_data();
    void locksGateWithoutUsableHash();
    void shippedPasswordsWithoutEntries_data();
    void shippedPasswordsWithoutEntries();

    void storesNewPasswordAndKeepsTheRest();
    void reportsUnwritableFile();

    void readsTextsFromFileOrDefaults();

private:
    QString writeCopy(const QString &text);

    std::unique_ptr<QTemporaryDir> dir_;
    QString copyPath_;
    QString shippedText_;
};

void AppSettingsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QFile shipped(QStringLiteral(SHIPPED_SETTINGS));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    shippedText_ = QString::fromUtf8(shipped.readAll());
    copyPath_ = writeCopy(shippedText_);
}

QString AppSettingsTest::writeCopy(const QString &text) {
    static int serial = 0;
    const QString path = dir_->filePath(QStringLiteral("ledestimate-%1.ini").arg(++serial));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
    return path;
}

void AppSettingsTest::checksTypedTextAsAWhole_data() {
    QTest::addColumn<GateId>("gate");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<PasswordVerdict>("verdict");

    const auto editor = GateId::Editor;
    const auto auxiliary = GateId::Auxiliary;
    QTest::addRow("editor right") << editor << "470285" << PasswordVerdict::Right;
    QTest::addRow("auxiliary right") << auxiliary << "60817" << PasswordVerdict::Right;
    QTest::addRow("empty") << editor << "" << PasswordVerdict::Wrong;
    QTest::addRow("trailing blank") << editor << "470285 " << PasswordVerdict::Wrong;
    QTest::addRow("leading blank") << auxiliary << " 60817" << PasswordVerdict::Wrong;
    QTest::addRow("trailing line feed") << editor << "470285\n" << PasswordVerdict::Wrong;
    QTest::addRow("prefix only") << editor << "47028" << PasswordVerdict::Wrong;
    QTest::addRow("one digit more") << auxiliary << "608170" << PasswordVerdict::Wrong;
    QTest::addRow("full-width digits") << auxiliary << "６０８１７" << PasswordVerdict::Wrong;
    QTest::addRow("auxiliary password at editor") << editor << "60817" << PasswordVerdict::Wrong;
    QTest::addRow("editor password at auxiliary")
        << auxiliary << "470285" << PasswordVerdict::Wrong;
}

void AppSettingsTest::checksTypedTextAsAWhole() {
    QFETCH(GateId, gate);
    QFETCH(QString, typed);
    QFETCH(PasswordVerdict, verdict);
    QCOMPARE(AppSettings(copyPath_).checkPassword(gate, typed), verdict);
}

void AppSettingsTest::comparesCaseSensitively() {
    AppSettings settings(copyPath_);
    QVERIFY(settings.setPassword(GateId::Editor, QStringLiteral("Led屏2026"), fixtureIterations));
    QCOMPARE(settings.checkPassword(GateId::Editor, QStringLiteral("Led屏2026")),
             PasswordVerdict::Right);
    QCOMPARE(settings.checkPassword(GateId::Editor, QStringLiteral("led屏2026")),
             PasswordVerdict::Wrong);
    QCOMPARE(settings.checkPassword(GateId::Editor, QStringLiteral("LED屏2026")),
             PasswordVerdict::Wrong);
}

// Each row damages one entry of the editor gate in an otherwise intact file; the editor gate
// must refuse every password, the right one included, and the auxiliary gate must still work.
void AppSettingsTest::locksGateWithoutUsableHash_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("replacement");

    QTest::addRow("hash removed") << "EditorHash"
                                  << "";
    QTest::addRow("hash empty") << "EditorHash"
                                << "EditorHash=";
    QTest::addRow("hash too short") << "EditorHash"
                                    << "EditorHash=99d376a5bb051332";
    QTest::addRow("hash with a stray letter")
        << "EditorHash"
        << "EditorHash=99d376a5bb0513320aea1fb22cef3ef0ed418f88b7cc48b8da52f0835b3377bg";
    QTest::addRow("hash odd length")
        << "EditorHash"
        << "EditorHash=99d376a5bb0513320aea1fb22cef3ef0ed418f88b7cc48b8da52f0835b3377b";
    QTest::addRow("salt removed") << "EditorSalt"
                                  << "";
    QTest::addRow("salt not hex") << "EditorSalt"
                                  << "EditorSalt=salt";
    QTest::addRow("iterations removed") << "EditorIterations"
                                        << "";
    QTest::addRow("iterations zero") << "EditorIterations"
                                     << "EditorIterations=0";
    QTest::addRow("iterations negative") << "EditorIterations"
                                         << "EditorIterations=-20000";
    QTest::addRow("iterations not a number") << "EditorIterations"
                                             << "EditorIterations=many";
    QTest::addRow("iterations absurd") << "EditorIterations"
                                       << "EditorIterations=2000000000";
}

void AppSettingsTest::locksGateWithoutUsableHash() {
    QFETCH(QString, entry);
    QFETCH(QString, replacement);
    QString text = shippedText_;
    const QRegularExpression line(QStringLiteral("^%1=.*$").arg(entry),
                                  QRegularExpression::MultilineOption);
    QVERIFY(text.contains(line));
    text.replace(line, replacement);

    const AppSettings settings(writeCopy(text));
    QCOMPARE(settings.checkPassword(GateId::Editor, QStringLiteral("470285")),
             PasswordVerdict::Unavailable);
    QCOMPARE(settings.checkPassword(GateId::Editor, QString()), PasswordVerdict::Unavailable);
    QCOMPARE(settings.checkPassword(GateId::Auxiliary, QStringLiteral("60817")),
             PasswordVerdict::Right);
}

// A program copied to a new folder without its settings file, or a file that never had a
// gate's entries, still opens with the shipped passwords.
void AppSettingsTest::shippedPasswordsWithoutEntries_data() {
    QTest::addColumn<QString>("fileText"); // empty: no file at all
    QTest::addRow("no file") << QString();
    QTest::addRow("no gate entries") << QStringLiteral("[General]\nMakerSignature=光明电子\n");
    QTest::addRow("empty file") << QStringLiteral("");
}

void AppSettingsTest::shippedPasswordsWithoutEntries() {
    QFETCH(QString, fileText);
    const QString path =
        fileText.isNull() ? dir_->filePath(QStringLiteral("absent.ini")) : writeCopy(fileText);
    const AppSettings settings(path);
    QCOMPARE(settings.checkPassword(GateId::Editor, QStringLiteral("470285")),
             PasswordVerdict::Right);
    QCOMPARE(settings.checkPassword(GateId::Auxiliary, QStringLiteral("60817")),
             PasswordVerdict::Right);
    QCOMPARE(settings.checkPassword(GateId::Editor, QStringLiteral("60817")),
             PasswordVerdict::Wrong);
    QCOMPARE(QFile::exists(path), !fileText.isNull()); // checking never creates the file

    // One gate's own password leaves the other on the shipped one.
    if (!fileText.isNull()) {
        AppSettings changed(path);
        QVERIFY(changed.setPassword(GateId::Auxiliary, QStringLiteral("neu"), fixtureIterations));
        QCOMPARE(changed.checkPassword(GateId::Auxiliary, QStringLiteral("60817")),
                 PasswordVerdict::Wrong);
        QCOMPARE(changed.checkPassword(GateId::Editor, QStringLiteral("470285")),
                 PasswordVerdict::Right);
    }
}

void AppSettingsTest::storesNewPasswordAndKeepsTheRest() {
    AppSettings settings(copyPath_);
    const QString signature = settings.makerSignature();
    QVERIFY(settings.setPassword(GateId::Editor, QStringLiteral("new 1"), fixtureIterations));
    QCOMPARE(settings.checkPassword(GateId::Editor, QStringLiteral("new 1")),
             PasswordVerdict::Right);
    QCOMPARE(settings.checkPassword(GateId::Editor, QStringLiteral("470285")),
             PasswordVerdict::Wrong);
    QCOMPARE(settings.checkPassword(GateId::Auxiliary, QStringLiteral("60817")),
             PasswordVerdict::Right);
    QCOMPARE(settings.makerSignature(), signature);

    // A fresh salt every time: the same password never gives the same stored hash twice.
    const auto storedHash = [&] {
        return QSettings(copyPath_, QSettings::IniFormat)
            .value(QStringLiteral("Gates/EditorHash"))
            .toString();
    };
    const QString firstHash = storedHash();
    QVERIFY(settings.setPassword(GateId::Editor, QStringLiteral("new 1"), fixtureIterations));
    QVERIFY(storedHash() != firstHash);
    QCOMPARE(settings.checkPassword(GateId::Editor, QStringLiteral("new 1")),
             PasswordVerdict::Right);

    // What lands in the file is a hash, never the password.
    QFile file(copyPath_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("new 1"));
}

void AppSettingsTest::reportsUnwritableFile() {
    // A path below a regular file can never be created, whoever runs the test.
    AppSettings settings(copyPath_ + QStringLiteral("/ledestimate.ini"));
    const Result<void> stored =
        settings.setPassword(GateId::Auxiliary, QStringLiteral("x"), fixtureIterations);
    QVERIFY(!stored);
    QVERIFY(stored.notice().text.contains(settings.filePath()));
}

void AppSettingsTest::readsTextsFromFileOrDefaults() {
    const AppSettings shipped(copyPath_);
    QCOMPARE(shipped.makerSignature(), QStringLiteral("LED显示屏工程预算"));
    QCOMPARE(shipped.messageTitle(), QStringLiteral("LED显示屏预算"));
    // The shipped hashes are as strong as the ones set-password writes.
    const QSettings shippedFile(copyPath_, QSettings::IniFormat);
    for (const char *key : {"Gates/EditorIterations", "Gates/AuxiliaryIterations"})
        QCOMPARE(shippedFile.value(QLatin1String(key)).toInt(), newHashIterations);

    // The fallbacks are texts too, so a missing file never leaves a caption or title empty.
    const AppSettings absent(dir_->filePath(QStringLiteral("absent.ini")));
    QVERIFY(!absent.makerSignature().isEmpty());
    QVERIFY(!absent.messageTitle().isEmpty());

    // Hand-edited: the [General] section, and an ASCII comma that QSettings would split.
    const AppSettings edited(
        writeCopy(QStringLiteral("[General]\nMakerSignature=光明电子, 深圳\nMessageTitle=报价\n")));
    QCOMPARE(edited.makerSignature(), QStringLiteral("光明电子, 深圳"));
    QCOMPARE(edited.messageTitle(), QStringLiteral("报价"));
}

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "tst_app_settings.moc"
