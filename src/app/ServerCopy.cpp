/*
 * Keeps a local, read-only copy of a server catalogue and decides at start whether the program
 * works on the server, on that copy or not at all. ServerCopyPath derives the copy's name from the
 * server's identifying fields, and RefreshServerCopy writes the copy. CopyRefresh runs that
 * refresh on its own thread once the window has painted, and reports its start and its end through
 * a callback on the window's thread. CatalogueAtStart makes the start-up choice, and
 * ShowCatalogueStatus then puts the matching status in the estimate window.
 */
#include "ServerCopy.h"

#include "CatalogueCopy.h"
#include "Prompts.h"
#include "ServerConnection.h"
#include "UserPlaces.h"
#include "frm_modifydata.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

const QString copyReadOnly =
    QStringLiteral("现在用的是模组参数库的本机副本（服务器连不上），只能查看，不能修改");

} // namespace

// Joining with line feeds keeps neighbouring fields apart, so host "ab" with database "c" and host
// "a" with database "bc" hash differently. Only the first 16 hex digits, which are 8 bytes of the
// SHA-256, go into the name.
QString ServerCopyPath(const QString &userFolder, const ServerAddress &server) {
    // The parts that tell one catalogue from another; the options (timeouts, TLS) do not.
    const QString key =
        QStringList{server.host, QString::number(server.port), server.database, server.user}.join(
            u'\n');
    const QByteArray digest =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(userFolder)
        .filePath(QStringLiteral("catalogue-copy-%1.dat").arg(QString::fromLatin1(digest)));
}

Result<void> RefreshServerCopy(const ServerAddress &server, const QString &copyPath) {
    // The folder is made first; if that fails, its notice is returned and no pull is tried.
    if (auto made = MakePrivateFolder(QFileInfo(copyPath).absolutePath()); !made)
        return made.notice();
    const auto copied = PullCatalogue(server, copyPath);
    if (!copied)
        return copied.notice();
    return {};
}

namespace {

// Starts the refresh after the first paint and owns its thread.
class CopyRefresh : public QObject {
public:
    // The window is the QObject parent, so this object is deleted along with the window, and its
    // destructor then waits for a refresh that is still running.
    CopyRefresh(QWidget &window, ServerAddress server, QString copyPath,
                std::function<void(const QString &)> report)
        : QObject(&window), server_(std::move(server)), copyPath_(std::move(copyPath)),
          report_(std::move(report)) {
        window.installEventFilter(this);
    }

    // The wait keeps server_, copyPath_ and outcome_ alive for as long as the refresh thread can
    // use them.
    ~CopyRefresh() override {
        if (thread_ != nullptr) {
            thread_->wait();
            delete thread_;
        }
    }

    // Returning false lets every event, the paint included, still reach the window.
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The children paint in the same pass; the refresh starts once that pass is done.
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The timer's context is this object, so the start is dropped if the object is
            // destroyed before the event loop gets to it.
            QTimer::singleShot(0, this, [this] { start(); });
        }
        return false;
    }

private:
    void start() {
        report_(QStringLiteral("正在更新模组参数库的本机副本……"));
        // The connection is made, used and removed on the thread itself.
        thread_ = QThread::create([this] { outcome_ = RefreshServerCopy(server_, copyPath_); });
        // Queued to this object's thread, the window's, once the refresh thread has ended.
        connect(thread_, &QThread::finished, this, [this] {
            // outcome_ is read only in the finished handler, once the thread that writes it has
            // ended.
            if (outcome_)
                report_(QStringLiteral("本机副本已更新（%1）")
                            .arg(QDateTime::currentDateTime().toString(
                                QStringLiteral("yyyy-MM-dd HH:mm"))));
            else
                report_(QStringLiteral("本机副本没有更新：%1").arg(outcome_.notice().text));
        });
        thread_->start();
    }

    ServerAddress server_;
    QString copyPath_;
    std::function<void(const QString &)> report_;
    QThread *thread_ = nullptr;
    Result<void> outcome_; // written by the refresh thread before it ends
};

} // namespace

void RefreshServerCopyAfterFirstPaint(QWidget &window, const ServerAddress &server,
                                      const QString &copyPath,
                                      std::function<void(const QString &)> report) {
    // The window owns the object through its QObject parent; nothing here keeps the pointer.
    new CopyRefresh(window, server, copyPath, std::move(report));
}

void ShowCatalogueStatus(frm_modifydata &window, const CatalogueLocation &catalogue,
                         const QString &copyPath) {
    // A server shows the refresh status. A file shows a status only when it is the copy itself,
    // compared through QFileInfo so that differently written paths to the same file match; any
    // other file shows nothing.
    if (catalogue.isServer) {
        RefreshServerCopyAfterFirstPaint(
            window, catalogue.server, copyPath, [&window](const QString &status) {
                window.showStatus(EstimateStatus::CatalogueRefresh, status);
            });
    } else if (QFileInfo(catalogue.filePath) == QFileInfo(copyPath)) {
        window.showStatus(EstimateStatus::ReadOnlyCopy,
                          QStringLiteral("只读副本，更新于 %1").arg(CopyUpdatedText(copyPath)));
    }
}

QString CopyUpdatedText(const QString &copyPath) {
    return QFileInfo(copyPath).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

std::optional<CatalogueLocation> CatalogueAtStart(const CatalogueLocation &chosen,
                                                  const QString &copyPath, Prompts &prompts,
                                                  const QString &title) {
    // A file catalogue is used as chosen, without any probe.
    if (!chosen.isServer)
        return chosen;
    const auto failure = ProbeServer(chosen.server);
    if (!failure)
        return chosen;
    const QString unreachable =
        QStringLiteral("无法连接模组参数库（%1）：%2").arg(chosen.server.shown, failure->reason);
    const QFileInfo copy(copyPath);
    // A refused password is for the user to mend, not to work around: the copy would hide it.
    if (!copy.isFile() || failure->fault == ConnectFault::WrongPassword) {
        // Without a copy, or on a refused password, only the reason is shown and the start ends.
        prompts.show(nullptr, {title, unreachable + u'。'});
        return std::nullopt;
    }
    const Prompt offer{title,
                       QStringLiteral("%1。是否使用本机副本（更新于 %2）？")
                           .arg(unreachable, CopyUpdatedText(copyPath)),
                       Prompt::Buttons::YesNo};
    // Any answer other than Yes ends the start.
    if (prompts.show(nullptr, offer) != PromptAnswer::Yes)
        return std::nullopt;
    // The copy opens as a file catalogue marked read-only with the fixed reason, and it keeps the
    // memo folder the chosen catalogue had.
    CatalogueLocation local = CatalogueLocation::file(copyPath);
    local.readOnlyReason = copyReadOnly;
    local.cacheFolder = chosen.cacheFolder;
    return local;
}
