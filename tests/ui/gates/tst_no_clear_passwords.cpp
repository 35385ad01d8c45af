#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

// The gate passwords live only as hashes in the settings file. Nothing the build ships may
// carry them in clear, neither as 8-bit text nor as the UTF-16 of a QStringLiteral.
class NoClearPasswordsTest : public QObject {
    Q_OBJECT

private slots:
    void builtFilesHoldNoClearPassword_data();
    void builtFilesHoldNoClearPassword();
};

void NoClearPasswordsTest::builtFilesHoldNoClearPassword_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("mayBeAbsent");
    const QStringList scanned = QStringLiteral(SCANNED_FILES).split(QLatin1Char('|'));
    for (const QString &path : scanned)
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path << false;
    QTest::newRow("program") << QStringLiteral(PROGRAM_FILE) << true;
    QTest::newRow("settings beside the program") << QStringLiteral(PROGRAM_SETTINGS_FILE) << true;
}

void NoClearPasswordsTest::builtFilesHoldNoClearPassword() {
    QFETCH(QString, path);
    QFETCH(bool, mayBeAbsent);
    if (mayBeAbsent && !QFile::exists(path))
        QSKIP("not built in this build folder");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.isEmpty());
    for (const char *password : {"470285", "60817", "803917"}) {
        const QString text = QString::fromLatin1(password);
        const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QVERIFY2(!bytes.contains(password), password);
        QVERIFY2(!bytes.contains(utf16), password);
    }
}

QTEST_GUILESS_MAIN(NoClearPasswordsTest)
#include "tst_no_clear_passwords.moc"
