#pragma once

#include "CatalogueLocation.h"
#include "CliOptions.h"
#include "CliRun.h"
#include "ResultWriters.h"

#include <QString>
#include <QStringList>
#include <optional>

class ModuleStore;

// The commands of ledestimate-cli; each takes the arguments after its own name.
int RunModulesCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);
int RunEstimateCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);
int RunBatchCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);
int RunCableCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);
int RunQuoteCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);
int RunPlanCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);
int RunPricesCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);
int RunSendersCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);
int RunSetPasswordCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);
int RunCatalogueCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);
int RunProjectCommand(const QStringList &args, CliStreams &io, const CliEnvironment &env);

// The help of the program, and of one command (empty for an unknown one).
QString ProgramHelp();
QString CommandHelp(const QString &command);

// One line on standard error, naming the command, and the matching exit code.
int ReportUsageError(CliStreams &io, const QString &command, const QString &message);
int ReportFailure(CliStreams &io, const QString &command, const QString &message);

// A document's UTF-8 bytes on standard output, or saved to `output` through the one safe save
// when one is named. A leading byte-order mark goes to standard output as its character.
Result<void> PrintOrSave(CliStreams &io, const QString &output, const QByteArray &utf8);

// Reads a command's options. Returns the exit code to end with at once (a usage error, or
// success after printing the command's help), or std::nullopt to go on with `options`. A
// command takes `positionalCount` plain arguments; `positionalsWanted` says what to give when
// another number is given (a command that takes none reports the first one as superfluous).
std::optional<int> ParseCommandOptions(const QStringList &args, const QList<KnownOption> &known,
                                       const QString &command, CliStreams &io,
                                       ParsedOptions &options, qsizetype positionalCount = 0,
                                       const QString &positionalsWanted = QString());

// The value of --format, or std::nullopt for a word it does not know.
std::optional<OutputFormat> FormatFromOption(const QString &word);

// The options that choose the catalogue, taken by every command that reads the module table.
QList<KnownOption> CatalogueOptions();

// The catalogue a command works on: --catalogue (a path or a postgresql:// URI), or --data (a
// path, as before), or else the setting Catalogue, or else Varno.dat where the program keeps it.
Result<CatalogueLocation> CommandCatalogue(const ParsedOptions &options, const CliEnvironment &env);

// Opens the table for reading only: the program never calls a writing operation of the store.
bool OpenModuleTable(ModuleStore &store, CliStreams &io, const QString &command);
