#pragma once

#include <QByteArray>
#include <QString>

class QRawFont;

// Qt's PDF writer gives each embedded glyph, for the text layer (what a search, a copy or a
// screen reader gets), the lowest code point that the face maps to that glyph. The Noto CJK faces
// draw many everyday characters with the glyph of a radical of the same shape, and the radicals
// come first in Unicode: 小 came out as ⼩ (U+2F29), 贝 as ⻉ (U+2EC9), 户 as ⼾ (U+2F3E).
//
// Rewrites, in the PDF's ToUnicode maps, every radical (U+2E80 to U+2FDF) that `face` draws with
// the glyph of a character in `drawn` (the texts put on the page) as that character. The maps are
// plain text in the writer's output and each code point keeps its four hexadecimal digits, so the
// file keeps its length and every offset in it stays right.
void PlainCharactersInTextLayer(QByteArray &pdf, const QRawFont &face, const QString &drawn);
