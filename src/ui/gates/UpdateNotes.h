#pragma once

#include <QString>
#include <QStringList>

// The first line of the notes window: "版本：" and the version, ending with a line feed
// ("版本：6.6.24\n").
QString VersionLine(const QString &version);

// What changed so far, oldest first, one text per note without its line feed; a dated note
// carries its date directly after the text.
QStringList UpdateNotes();
