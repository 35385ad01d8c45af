// Writes the icon in the desktop's hicolor sizes for installing:
//   draw_icons <folder> <size>...   gives <folder>/<size>x<size>/apps/ledestimate.png
#include "AppIcon.h"

#include <QDir>
#include <QString>
#include <cstdio>

// Exit code 2 marks a usage or size error and 1 a failed write; the first bad argument or write
// stops the run, so sizes listed before it are already on disk.
int main(int argc, char *argv[]) {
    if (argc < 3) {
        std::fputs("usage: draw_icons <folder> <size>...\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        bool isNumber = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&isNumber);
        // toInt leaves isNumber false for text such as "48px", so only whole numbers from 1 to
        // 1024 get through.
        if (!isNumber || size < 1 || size > 1024) {
            std::fprintf(stderr, "draw_icons: not an icon size: %s\n", argv[i]);
            return 2;
        }
        const QString apps = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = folder.filePath(apps + QStringLiteral("/ledestimate.png"));
        // mkpath also succeeds when the folder exists already, so a second run writes each PNG
        // again at the same path.
        if (!folder.mkpath(apps) || !DrawAppIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "draw_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
