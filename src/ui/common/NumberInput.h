#pragma once

class QAbstractItemView;
class QLineEdit;
class QString;

// A Chinese input method often types full-width digits: "４０" would read as 0. Number fields
// turn the full-width digits, point and signs (U+FF10 to U+FF19, U+FF0E, U+FF0B, U+FF0D) into
// their ASCII forms as they are typed or pasted. Password and name fields keep what was typed.
void AcceptFullWidthDigits(QLineEdit *numberField);

// The same for every cell typed into in a table whose editable cells all hold numbers.
void AcceptFullWidthDigitsInCells(QAbstractItemView *numberTable);

// The conversion itself; true when anything changed.
bool FoldFullWidthNumberCharacters(QString &text);
