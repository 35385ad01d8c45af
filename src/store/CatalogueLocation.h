#pragma once

#include "Result.h"

#include <QString>

// Where a server catalogue lives, as QPSQL takes it: libpq's parts, never a password.
struct ServerAddress {
    QString host;  // a name, an address, or a folder holding the server's Unix socket
    int port = -1; // -1: libpq's default
    QString database;
    QString user; // empty: libpq's default (PGUSER, the service file, or the login name)
    // libpq options as QPSQL's "key=value;key=value" text, each value quoted; always holds a
    // connect timeout, and the keepalive and TCP limits that hold a connection gone silent to
    // the same time, so a server that is away is reported within seconds.
    QString connectOptions;
    // How long a start, a lock or a statement may wait, in seconds (connect_timeout).
    int timeoutSeconds = 5;
    // The address as the user may see it in a message: the URI as given (it holds no
    // password, or it would have been refused).
    QString shown;
};

// The module catalogue the program works on: the SQLite file Varno.dat (one desk) or a table on
// a PostgreSQL server shared by a team.
struct CatalogueLocation {
    QString filePath;     // set for a file catalogue
    ServerAddress server; // used when isServer
    bool isServer = false;
    // Set for a file that must not be changed (the local copy of a server that is away): it
    // opens read-only, and each change is refused with this text.
    QString readOnlyReason;
    // Where this desk keeps what it may forget about a file catalogue: the fingerprints of
    // table files that passed the whole-file check and the listings of unchanged tables.
    // Empty: nothing is kept, every open checks the whole file and every listing is read.
    QString cacheFolder;

    static CatalogueLocation file(QString path);

    // A path, or a "postgresql://" (or "postgres://") URI. A URI with a password in it, an
    // option libpq would not take from us, or a part that cannot be passed on safely is
    // refused with a message that says which.
    static Result<CatalogueLocation> fromText(const QString &text);

    // The file's native path or the server URI, for messages.
    QString shown() const;
};

// A server address as it may be shown: the text with every password-like part taken out (the
// password of the user part, and a `password`, `sslpassword` or similar option with all that
// follows it), and whether there was one.
struct ServerUriText {
    QString text;
    bool hadPassword = false;
};
ServerUriText WithoutPasswords(const QString &uri);

// The catalogue the user chose: `given` (a --catalogue option or the setting Catalogue), or
// the file at `defaultPath` when nothing is given. A relative path given is read against
// `folder`, so a setting means the same file wherever the program is started from.
Result<CatalogueLocation> ChooseCatalogue(const QString &given, const QString &defaultPath,
                                          const QString &folder = QString());
