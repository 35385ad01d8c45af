#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
const QString songFamily = QStringLiteral("宋体");
}

void InstallSongSubstitution() {
    if (QFontDatabase::hasFamily(songFamily))
        return;
    // Noto Serif CJK is the Song (Ming) face of Debian's fonts-noto-cjk; the sans face and
    // the generic family follow so Chinese glyphs render even on a machine with only those.
    const QStringList songFaces = {QStringLiteral("Noto Serif CJK SC"),
                                   QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("serif")};
    QFont::insertSubstitutions(songFamily, songFaces);
}

QFont SongFont(double pointSize, bool bold) {
    QFont font(songFamily);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont SongColumnsFont(double pointSize) {
    QFont font = SongFont(pointSize);
    if (!QFontDatabase::hasFamily(songFamily))
        font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), songFamily});
    return font;
}
