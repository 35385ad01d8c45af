#include "ServerCopy.h"

#include "CatalogueCopy.h"
#include "Prompts.h"
#include "ServerConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace {

const QString copyReadOnly =
    QStringLiteral("现在用的是模组参数库的本机副本（服务器连不上），只能查看，不能修改");

// Connects once and lets go: tells a server that is away from one that is there.
Result<void> reachServer(const ServerAddress &server) {
    const QString connection = QStringLiteral("reach-server");
    Result<void> reached;
    {
        auto db = OpenServerConnection(server, connection);
        if (db)
            db->close();
        else
            reached = db.notice();
    }
    QSqlDatabase::removeDatabase(connection);
    return reached;
}

} // namespace

QString ServerCopyPath(const QString &userFolder) {
    return QDir(userFolder).filePath(QStringLiteral("catalogue-copy.dat"));
}

Result<void> RefreshServerCopy(const ServerAddress &server, const QString &copyPath) {
    if (!QDir().mkpath(QFileInfo(copyPath).absolutePath()))
        return NoticeText(QStringLiteral("无法建立文件夹「%1」。")
                              .arg(QDir::toNativeSeparators(QFileInfo(copyPath).absolutePath())));
    const auto copied = PullCatalogue(server, copyPath);
    if (!copied)
        return copied.notice();
    return {};
}

void RefreshServerCopyAfterFirstPaint(QWidget &window, const ServerAddress &server,
                                      const QString &copyPath) {
    struct FirstPaint : QObject {
        FirstPaint(QObject *parent, ServerAddress server, QString copyPath)
            : QObject(parent), server_(std::move(server)), copyPath_(std::move(copyPath)) {}
        bool eventFilter(QObject *watched, QEvent *event) override {
            // The children paint in the same pass; the copy is written once that pass is done.
            if (event->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, this, [this] {
                    if (const auto refreshed = RefreshServerCopy(server_, copyPath_); !refreshed)
                        qWarning("%s", qPrintable(refreshed.notice().text));
                    deleteLater();
                });
            }
            return false;
        }
        ServerAddress server_;
        QString copyPath_;
    };
    window.installEventFilter(new FirstPaint(&window, server, copyPath));
}

std::optional<CatalogueLocation> CatalogueAtStart(const CatalogueLocation &chosen,
                                                  const QString &copyPath, Prompts &prompts,
                                                  const QString &title) {
    if (!chosen.isServer)
        return chosen;
    const auto reached = reachServer(chosen.server);
    if (reached)
        return chosen;
    const QFileInfo copy(copyPath);
    if (!copy.isFile()) {
        prompts.show(nullptr, {title, reached.notice().text});
        return std::nullopt;
    }
    const QString updated = copy.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const Prompt offer{title,
                       QStringLiteral("无法连接模组参数库（%1）。是否使用本机副本（更新于 %2）？")
                           .arg(chosen.server.shown, updated),
                       Prompt::Buttons::YesNo};
    if (prompts.show(nullptr, offer) != PromptAnswer::Yes)
        return std::nullopt;
    CatalogueLocation local = CatalogueLocation::file(copyPath);
    local.readOnlyReason = copyReadOnly;
    return local;
}
