#pragma once

#include "Result.h"

#include <QString>

// Where every per-user file lives. The environment variable LEDESTIMATE_HOME, when set, puts
// every one of them under that folder (tests, a portable copy on a stick); otherwise they live
// in the user's data and cache folders. The module table and the settings file beside the
// program still win over these (DataPlaces decides that).
struct UserPlaces {
    QString dataFolder;  // kept files: the user's table and settings, quote numbers, autosaves,
                         // the offline copies of server catalogues (ServerCopyPath)
    QString cacheFolder; // files the program can build again: the memos of checked tables

    QString quoteNumberFolder() const;
    // The memo of table files that passed their whole-file check, and the listing memos beside
    // it: a folder of its own, so nothing else ever lands among them.
    QString memoFolder() const;
    QString checkedTableMemo() const;
    // The estimate window's last inputs, brought back at the next start.
    QString estimateWindowState() const;
    QString autosaveFolder() const;
    QString projectAutosaveFolder() const;
    // The projects opened last, one path a line, newest first.
    QString recentProjects() const;
    // The seller's details printed on a quote, and the logo chosen for it as a PNG.
    QString quoteProfile() const;
    QString quoteLogo() const;
};

// The places under one folder, as LEDESTIMATE_HOME lays them out.
UserPlaces UserPlacesUnder(const QString &home);

// The running program's places: LEDESTIMATE_HOME when set, else the platform's per-user
// folders of "ledestimate" (the window and the command line share them).
UserPlaces CurrentUserPlaces();

// Makes `folder` and any missing folder above it, each new one readable by its user alone: the
// price list and the quote numbers are commercial data.
Result<void> MakePrivateFolder(const QString &folder);
