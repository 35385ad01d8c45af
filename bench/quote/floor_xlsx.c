/* The floor of `quote --format xlsx`: a bare C program with libxlsxwriter that writes the same
 * cells as the quote, read from the quote's CSV: numbers as numbers and each line's amount as a
 * formula with its value. No Qt, no C++ runtime: what a workbook costs at the least.
 *   quote_floor_xlsx QUOTE.csv OUT.xlsx */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <xlsxwriter.h>

/* A cell is a number when all of it reads as one. */
static int number(const char *cell, double *value) {
    char *end = NULL;
    if (!*cell)
        return 0;
    *value = strtod(cell, &end);
    return *end == '\0';
}

int main(int argc, char **argv) {
    FILE *in;
    lxw_workbook *book;
    lxw_worksheet *sheet;
    char cell[4096];
    size_t used = 0;
    int row = 0, column = 0, quoted = 0, c, first = 1;
    if (argc != 3)
        return 2;
    in = fopen(argv[1], "rb");
    if (!in)
        return 1;
    book = workbook_new(argv[2]);
    sheet = workbook_add_worksheet(book, NULL);
    for (;;) {
        c = getc(in);
        if (first && c == 0xEF) { /* the byte-order mark */
            getc(in);
            getc(in);
            first = 0;
            continue;
        }
        first = 0;
        if (quoted) {
            if (c == '"') {
                c = getc(in);
                if (c != '"') {
                    quoted = 0;
                    ungetc(c, in);
                    continue;
                }
            } else if (c == EOF)
                quoted = 0;
            if (c != EOF) {
                if (used + 1 < sizeof cell)
                    cell[used++] = (char)c;
                continue;
            }
        }
        if (c == '"' && used == 0) {
            quoted = 1;
            continue;
        }
        if (c == '\r')
            continue;
        if (c == ',' || c == '\n' || c == EOF) {
            double value;
            cell[used] = '\0';
            if (used > 0 || c != EOF || column > 0) {
                if (number(cell, &value) && column == 7 && row > 0) {
                    char formula[64];
                    snprintf(formula, sizeof formula, "=ROUND(E%d*G%d,2)", row + 1, row + 1);
                    worksheet_write_formula_num(sheet, (lxw_row_t)row, (lxw_col_t)column, formula,
                                                NULL, value);
                } else if (number(cell, &value))
                    worksheet_write_number(sheet, (lxw_row_t)row, (lxw_col_t)column, value, NULL);
                else if (used > 0)
                    worksheet_write_string(sheet, (lxw_row_t)row, (lxw_col_t)column, cell, NULL);
            }
            used = 0;
            if (c == ',')
                ++column;
            else {
                if (column > 0 || c == '\n')
                    ++row;
                column = 0;
            }
            if (c == EOF)
                break;
            continue;
        }
        if (used + 1 < sizeof cell)
            cell[used++] = (char)c;
    }
    fclose(in);
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
