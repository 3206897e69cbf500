#include "BareExport.h"

#include <xlsxwriter.h>

int BareExport(const char *fileName, const char *tmpdir, const char *const *cells, int rows, int columns)
{
    lxw_workbook_options options = {LXW_TRUE, (char *)tmpdir, LXW_FALSE};
    lxw_workbook *workbook = workbook_new_opt(fileName, &options);
    if (!workbook)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, NULL);

    lxw_format *header = workbook_add_format(workbook);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bold(header);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    format_set_fg_color(header, 0xC0C0C0);
    lxw_format *cell = workbook_add_format(workbook);
    format_set_border(cell, LXW_BORDER_THIN);

    lxw_error error = LXW_NO_ERROR;
    for (int row = 0; row < rows && error == LXW_NO_ERROR; ++row) {
        lxw_format *format = row == 0 ? header : cell;
        for (int column = 0; column < columns && error == LXW_NO_ERROR; ++column) {
            const char *text = cells[(long)row * columns + column];
            error = *text ? worksheet_write_string(sheet, (lxw_row_t)row, (lxw_col_t)column, text, format)
                          : worksheet_write_blank(sheet, (lxw_row_t)row, (lxw_col_t)column, format);
        }
    }
    const lxw_error closed = workbook_close(workbook);
    return error != LXW_NO_ERROR ? (int)error : (int)closed;
}
