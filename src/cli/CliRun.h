#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;
class SecretReader;
struct Quote;
struct ProjectQuote;
struct InstallPlan;
template <typename T> class Result;

// Writes a quote's PDF page to a file. The program loads the writer only for a PDF (it needs
// QtGui); tests link it directly.
using QuotePdfWriter = std::function<Result<void>(const Quote &quote, const QString &path)>;
using ProjectPdfWriter =
    std::function<Result<void>(const ProjectQuote &quote, const QString &path)>;
// The same with the installer's sheet as a further page, turned sideways.
using QuotePlanPdfWriter =
    std::function<Result<void>(const Quote &quote, const InstallPlan &plan, const QString &path)>;

// The installer's sheet drawn as a picture, by a module loaded only for that (it needs QtGui).
enum class PlanPictureKind { Svg, Png };
using PlanPictureDrawer =
    std::function<Result<QByteArray>(const InstallPlan &plan, PlanPictureKind kind)>;

// Where the command line meets the rest of the program: the whole of ledestimate-cli is this
// one call, so tests run every command in-process on string streams.

// Where the program's files are unless an option names others, and how it asks for a secret.
struct CliEnvironment {
    QString dataPath;     // Varno.dat, beside the program or in the user's folder
    QString settingsPath; // ledestimate.ini, found the same way
    SecretReader *secrets = nullptr;
    int batchThreads = 0;                   // threads `batch` estimates on; 0 for one per processor
    QuotePdfWriter writeQuotePdf = nullptr; // none where this program cannot write a PDF
    ProjectPdfWriter writeProjectPdf = nullptr; // the same for a project's quote
    // Why the table at dataPath could not be put in place (an installed program's first copy);
    // said by a command that needs that table, never by one given another.
    QString dataPathProblem = QString();
    PlanPictureDrawer drawPlan = nullptr; // none where this program cannot draw
    QString cacheFolder = {}; // the per-user memos of table files (CatalogueLocation::cacheFolder)
    QuotePlanPdfWriter writeQuotePlanPdf = nullptr; // quote --with-plan; as writeQuotePdf
};

struct CliStreams {
    QTextStream &in;
    QTextStream &out;
    QTextStream &err;
};

namespace ExitCode {
inline constexpr int Success = 0;
inline constexpr int Failure = 1; // unknown module, refused estimate, broken table, ...
inline constexpr int Usage = 2;   // the command line itself is wrong
} // namespace ExitCode

// Runs one command line (without the program's own name) and returns the exit code. Results
// go to `out`; each failure is one line on `err`.
int RunCli(const QStringList &args, CliStreams io, const CliEnvironment &env);
