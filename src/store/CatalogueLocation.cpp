#include "CatalogueLocation.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

namespace {

// The options a catalogue URI may carry besides host, port, dbname and user: libpq's ones that
// choose how to reach and trust the server. Anything else (a password above all) is refused
// rather than passed on unread.
const QStringList passedOptions = {
    QStringLiteral("connect_timeout"),  QStringLiteral("sslmode"),
    QStringLiteral("sslcert"),          QStringLiteral("sslkey"),
    QStringLiteral("sslrootcert"),      QStringLiteral("sslcrl"),
    QStringLiteral("service"),          QStringLiteral("passfile"),
    QStringLiteral("application_name"), QStringLiteral("target_session_attrs"),
    QStringLiteral("gssencmode"),       QStringLiteral("channel_binding"),
    QStringLiteral("krbsrvname"),
};

// How long a start or an action waits for a server that does not answer.
const QString defaultConnectTimeout = QStringLiteral("5");

// A connection that goes silent mid-work (a cable pulled, a VPN dropped) sends no error: without
// these options libpq would wait minutes for data still unacknowledged, and for ever for a
// reply. Keepalive probes start after a short quiet spell, and TCP gives up once the server has
// acknowledged nothing for the connect timeout, so a lost server is reported about as soon as
// an unreachable one is at start. A live server's kernel answers the probes, so a slow statement
// is never cut short. (libpq applies none of this to a Unix socket.)
QStringList silenceLimits(int timeoutSeconds) {
    // The bounds are the kernel's: it refuses a longer quiet spell or more probes.
    const int quietSeconds = std::clamp(timeoutSeconds / 2, 1, 60);
    // Where TCP has no user timeout, the unanswered probes end the connection instead.
    const int probes = std::clamp(timeoutSeconds - quietSeconds, 1, 120);
    const qint64 silentMilliseconds =
        std::min<qint64>(qint64(timeoutSeconds) * 1000, std::numeric_limits<int>::max());
    return {QStringLiteral("keepalives=1"), QStringLiteral("keepalives_idle=%1").arg(quietSeconds),
            QStringLiteral("keepalives_interval=1"),
            QStringLiteral("keepalives_count=%1").arg(probes),
            QStringLiteral("tcp_user_timeout=%1").arg(silentMilliseconds)};
}

const QString passwordRefused = QStringLiteral(
    "模组参数库地址中不能写密码。请把密码放在 ~/.pgpass、PostgreSQL 服务文件或环境变量 "
    "PGPASSWORD 中。");

// A libpq connection-string value in single quotes. QPSQL turns every ";" of its option text
// into a blank, which would split a value, so such values are refused before this.
QString quotedValue(const QString &value) {
    QString quoted = value;
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + quoted + u'\'';
}

// A query key that names a secret: libpq's password and sslpassword, or anything spelled like
// them, percent-encoded or not.
bool isPasswordKey(const QString &rawKey) {
    const QString key = QUrl::fromPercentEncoding(rawKey.toUtf8()).trimmed();
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

bool isServerUri(const QString &text) {
    return text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

Result<CatalogueLocation> refused(const QString &text, const QString &why) {
    return NoticeText(QStringLiteral("模组参数库地址「%1」无效：%2").arg(text, why));
}

} // namespace

ServerUriText WithoutPasswords(const QString &uri) {
    ServerUriText result{uri, false};
    QString &text = result.text;
    // The query starts at the first "?", whatever comes before it.
    const qsizetype queryStart = text.indexOf(u'?');
    const qsizetype authorityStart = text.indexOf(QLatin1String("://"));
    if (authorityStart >= 0) {
        // The user part ends at the last "@" before the query: a password holding "/" or "@"
        // would otherwise leave part of itself in the host or the path.
        const qsizetype headEnd = queryStart < 0 ? text.size() : queryStart;
        const qsizetype at = text.lastIndexOf(u'@', headEnd - 1);
        const qsizetype colon = text.indexOf(u':', authorityStart + 3);
        if (at > authorityStart && colon >= 0 && colon < at) {
            text.remove(colon, at - colon);
            result.hadPassword = true;
        }
    }
    const qsizetype query = text.indexOf(u'?');
    if (query < 0)
        return result;
    // Each "&"-separated part; a password-like key cuts the text there, for what follows a
    // malformed secret may still be part of it.
    qsizetype partStart = query + 1;
    while (partStart <= text.size()) {
        qsizetype partEnd = text.indexOf(u'&', partStart);
        if (partEnd < 0)
            partEnd = text.size();
        const QString part = text.mid(partStart, partEnd - partStart);
        const QString key = part.left(part.indexOf(u'=') < 0 ? part.size() : part.indexOf(u'='));
        if (isPasswordKey(key)) {
            text.truncate(partStart - 1);
            result.hadPassword = true;
            break;
        }
        partStart = partEnd + 1;
    }
    return result;
}

CatalogueLocation CatalogueLocation::file(QString path) {
    CatalogueLocation location;
    location.filePath = std::move(path);
    return location;
}

Result<CatalogueLocation> CatalogueLocation::fromText(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return NoticeText(
            QStringLiteral("没有给出模组参数库（数据文件路径或 postgresql:// 地址）。"));
    if (!isServerUri(trimmed))
        return file(trimmed);

    // Every password-like part leaves the text before anything is read from it, so no message
    // can ever repeat a secret, whatever else is wrong with the address.
    if (WithoutPasswords(trimmed).hadPassword)
        return NoticeText(passwordRefused);

    // Tolerant, so a blank typed into an option's value is taken as one.
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid())
        return NoticeText(QStringLiteral("模组参数库地址不是有效的 postgresql:// 地址。"));
    if (!url.password().isEmpty())
        return NoticeText(passwordRefused);

    ServerAddress server;
    server.host = url.host(QUrl::FullyDecoded);
    server.port = url.port(-1);
    server.database = url.path(QUrl::FullyDecoded).mid(1);
    server.user = url.userName(QUrl::FullyDecoded);
    if (server.database.contains(u'/'))
        return refused(trimmed, QStringLiteral("数据库名中不能有“/”。"));

    QStringList options;
    QString connectTimeout = defaultConnectTimeout;
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (isPasswordKey(key))
            return NoticeText(passwordRefused);
        if (value.contains(u';'))
            return refused(trimmed, QStringLiteral("选项“%1”的值中不能有“;”。").arg(key));
        if (key == QLatin1String("host")) {
            server.host = value;
        } else if (key == QLatin1String("port")) {
            bool isNumber = false;
            server.port = value.toInt(&isNumber);
            if (!isNumber || server.port <= 0 || server.port > 65535)
                return refused(trimmed, QStringLiteral("端口“%1”不是有效的端口号。").arg(value));
        } else if (key == QLatin1String("dbname")) {
            server.database = value;
        } else if (key == QLatin1String("user")) {
            server.user = value;
        } else if (key == QLatin1String("connect_timeout")) {
            connectTimeout = value;
        } else if (passedOptions.contains(key)) {
            options << key + u'=' + quotedValue(value);
        } else {
            return refused(trimmed, QStringLiteral("不支持的选项“%1”。").arg(key));
        }
    }
    bool isNumber = false;
    const int timeout = connectTimeout.toInt(&isNumber);
    if (!isNumber || timeout < 1)
        return refused(trimmed,
                       QStringLiteral("连接超时“%1”应为正整数（秒）。").arg(connectTimeout));
    options = QStringList{QStringLiteral("connect_timeout=") + QString::number(timeout)} +
              silenceLimits(timeout) + options;
    if (server.database.isEmpty())
        return refused(trimmed, QStringLiteral("没有给出数据库名。"));

    server.connectOptions = options.join(u';');
    server.timeoutSeconds = timeout;
    server.shown = trimmed;
    CatalogueLocation location;
    location.server = std::move(server);
    location.isServer = true;
    return location;
}

Result<CatalogueLocation> ChooseCatalogue(const QString &given, const QString &defaultPath,
                                          const QString &folder) {
    if (given.trimmed().isEmpty())
        return CatalogueLocation::file(defaultPath);
    auto location = CatalogueLocation::fromText(given);
    if (location && !location->isServer && !folder.isEmpty())
        location->filePath = QDir(folder).absoluteFilePath(location->filePath);
    return location;
}

QString CatalogueLocation::shown() const {
    return isServer ? server.shown : QDir::toNativeSeparators(filePath);
}
