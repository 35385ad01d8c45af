// The editing desk of the load test: for the given seconds it reads a module and saves it with
// one more module per supply, through the store as the editor does, and then counts whether
// every save it was told succeeded is on the server. Prints one line:
//   saves S refused R failed F lost L
// where lost is the number of successful saves missing from the final value.
//   bench_catalogue_writer URI MODULE SECONDS
#include "CatalogueLocation.h"
#include "ModuleStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

std::optional<ModuleRecord> readModule(const ModuleStore &store, const QString &name) {
    const auto found = store.findByName(name);
    if (!found || found->count() == 0)
        return std::nullopt;
    const auto row = found->current();
    return row ? std::optional<ModuleRecord>(*row) : std::nullopt;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        err << "usage: bench_catalogue_writer URI MODULE SECONDS\n";
        return 2;
    }
    const auto location = CatalogueLocation::fromText(args[1]);
    if (!location) {
        err << location.notice().text << '\n';
        return 2;
    }
    const QString name = args[2];
    const qint64 duration = args[3].toLongLong() * 1000;
    ModuleStore store(*location);
    if (const auto opened = store.openStore(); !opened) {
        err << opened.notice().text << '\n';
        return 1;
    }
    const auto first = readModule(store, name);
    if (!first || !first->电源带载) {
        err << "no module " << name << '\n';
        return 1;
    }
    const double start = *first->电源带载;

    qint64 saves = 0, refused = 0, failed = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < duration) {
        const auto found = store.findByName(name);
        const auto row = found && found->count() > 0 ? found->current()
                                                     : Result<ModuleRecord>(NoticeText(QString()));
        if (!row) {
            ++failed;
            continue;
        }
        ModuleRecord changed = *row;
        changed.电源带载 = *row->电源带载 + 1;
        const auto saved = store.updateRow(*found, changed);
        if (saved)
            ++saves;
        else if (saved.notice().text.contains(QStringLiteral("别人修改")))
            ++refused;
        else
            ++failed;
    }
    store.closeStore();

    ModuleStore check(*location);
    const auto last = check.openStore() ? readModule(check, name) : std::nullopt;
    const qint64 onServer = last && last->电源带载 ? qint64(*last->电源带载 - start) : -1;
    QTextStream(stdout) << "saves " << saves << " refused " << refused << " failed " << failed
                        << " lost " << (saves - onServer) << '\n';
    return 0;
}
