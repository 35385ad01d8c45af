#pragma once

#include "CatalogueLocation.h"
#include "Result.h"

#include <QString>
#include <functional>
#include <optional>

class Prompts;
class QWidget;
class frm_modifydata;

// A desk on a team's server keeps a copy of the whole catalogue in its per-user data folder,
// so that it can still estimate, read-only, while the server is away.

// The copy's place in the per-user data folder: one per catalogue (host, port, database and
// user), so a desk pointed at another server never offers the first one's rows.
QString ServerCopyPath(const QString &userFolder, const ServerAddress &server);

// When the copy was last refreshed, as the prompt and the status bar show it.
QString CopyUpdatedText(const QString &copyPath);

// Writes the server's catalogue to the copy: a complete file under a temporary name renamed
// into place, so a refresh that fails keeps the copy that was there.
Result<void> RefreshServerCopy(const ServerAddress &server, const QString &copyPath);

// Refreshes the copy once the window has painted for the first time, on a thread and a
// connection of its own, so the start never waits for it and the window answers input while a
// slow or hanging server holds the refresh. `report` is called on the window's thread with what
// the window shows of it: that the refresh began, then how it ended. A failed refresh changes
// nothing else: the work goes on on the server. Closing the window waits for a refresh still
// running; it gives up by itself within the server's connect timeout.
void RefreshServerCopyAfterFirstPaint(QWidget &window, const ServerAddress &server,
                                      const QString &copyPath,
                                      std::function<void(const QString &)> report);

// What the estimate window's status bar says of the catalogue it started on: for a server, the
// refresh of its copy (started after the first paint, its progress and result under
// CatalogueRefresh); for the copy itself, that it is read-only and how old (ReadOnlyCopy).
// `catalogue` is what CatalogueAtStart returned.
void ShowCatalogueStatus(frm_modifydata &window, const CatalogueLocation &catalogue,
                         const QString &copyPath);

// The catalogue the program starts on: `chosen` itself, unless it is a server that cannot be
// reached. Then, if a copy exists, the user is told why (refused, no such host, timed out) and
// asked whether to work on it read-only; without a copy, or when the server refused the
// password, only the reason is shown. std::nullopt: the program ends with exit code 1.
std::optional<CatalogueLocation> CatalogueAtStart(const CatalogueLocation &chosen,
                                                  const QString &copyPath, Prompts &prompts,
                                                  const QString &title);
