// Redraws the pictures of the steel reference viewers, the banner frames and the icon.
#include "AppIcon.h"
#include "Decorations.h"
#include "SteelCsv.h"
#include "SteelTables.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// Writes the image as PNG under assets and reports the full path on failure, so saves can chain
// with && and stop at the first failure.
bool save(const QImage &image, const QDir &assets, const QString &name, QTextStream &err) {
    const QString path = assets.filePath(name);
    if (!image.save(path, "PNG")) {
        err << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // The first and second arguments, when given, replace the build-time data and output folders.
    const QDir data(args.value(1, QStringLiteral(STEEL_DATA_DIR)));
    const QDir assets(args.value(2, QStringLiteral(STEEL_ASSETS_DIR)));
    // mkpath also creates any missing parent folders.
    if (!assets.exists() && !QDir().mkpath(assets.path())) {
        err << "cannot create " << assets.path() << "\n";
        return 1;
    }

    SteelCsv channels, angles, pipes;
    QString error;
    // The || chain stops at the first file that cannot be read, and the message that call left in
    // error is printed.
    if (!ReadSteelCsv(data.filePath("channel.csv"), &channels, &error) ||
        !ReadSteelCsv(data.filePath("angle.csv"), &angles, &error) ||
        !ReadSteelCsv(data.filePath("round_pipe.csv"), &pipes, &error)) {
        err << error << "\n";
        return 1;
    }

    bool saved = save(DrawChannelTable(channels), assets, "channel.png", err) &&
                 save(DrawAngleTable(angles), assets, "angle.png", err) &&
                 save(DrawPipeList(pipes), assets, "pipe_list.png", err) &&
                 save(DrawPipeTable(pipes), assets, "pipe_table.png", err) &&
                 save(DrawAppIcon(48), assets, "icon.png", err);
    // Frames are written as banner0.png, banner1.png and so on, and the loop stops after any
    // failed save.
    for (int frame = 0; saved && frame < bannerFrameCount; ++frame)
        saved =
            save(DrawBannerFrame(frame), assets, QStringLiteral("banner%1.png").arg(frame), err);
    // The exit status is 0 only when every picture was written.
    return saved ? 0 : 1;
}
