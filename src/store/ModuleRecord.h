#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The one table of modules in the catalogue. Statements, messages and the fixtures all name it
// through this constant.
inline const QString ModuleTableName = QStringLiteral("单元模组参数表");

// One row of the module parameter table 单元模组参数表: one type of LED unit module.
//
// The members carry the table's column names, so a column and its member can never be told
// apart. A number column that holds no value, or a text that is no number, reads as
// std::nullopt: the calculations refuse such a row with a message naming the column instead of
// computing with a made-up value.
struct ModuleRecord {
    QString 显示屏名称;             // module name, the key of every lookup
    QString 显示类型;               // indoor, outdoor, semi-outdoor
    QString 显示颜色;               // full colour, two colours, single colour
    std::optional<double> 点间距;   // pixel pitch, mm
    QString 规格;                   // designation such as "P4" or "Φ5"
    std::optional<double> 宽度;     // module width, mm
    std::optional<double> 高度;     // module height, mm
    QString 接口类型;               // interface type, shown and stored only
    QString 电源类型;               // supply type such as "5V40A"
    std::optional<double> 电源带载; // modules one supply carries
    std::optional<double> 边框宽度; // frame border on each side, mm
    std::optional<double> 边框厚度; // frame border thickness, mm
    std::optional<double> 扫描方式; // the N of a 1/N scan
    std::optional<double> 最大功率; // W per m² of display
    std::optional<double> 平均功率; // shown and stored only
    std::optional<double> 可视距离; // best viewing distance, m
    std::optional<double> 代码;     // tells apart modules whose other name parts are equal

    friend bool operator==(const ModuleRecord &, const ModuleRecord &) = default;
};

// The 17 column names in the order the table is created with (the order has no meaning to
// the program; every access is by name).
const QStringList &ModuleColumnNames();

// Whether the named column holds numbers (REAL) rather than texts.
bool IsNumberColumn(const QString &column);

// A value as the windows show it: a text as it stands, a number through FormatNumber, a missing
// number as the empty text.
QString ColumnText(const ModuleRecord &record, const QString &column);

// Sets the named column from a field's text. Text columns take the text as it stands; number
// columns take the number the whole text spells (surrounding blanks allowed, "03" is 3). A text
// that spells no number, the empty text included, is refused: returns false and leaves the
// record unchanged.
bool SetColumnText(ModuleRecord &record, const QString &column, const QString &text);

// The strict reading used when a field's text is stored into a number column.
std::optional<double> StrictNumber(const QString &text);

// The module's name from its type, colour, designation (规格) and 代码 text: the first three
// joined, then "-" and the 代码 text exactly as typed when that text is not empty and not 0.
QString ComposeModuleName(const QString &displayType, const QString &displayColour,
                          const QString &designation, const QString &codeText);
