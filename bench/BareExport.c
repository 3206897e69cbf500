/* A bare C program that writes a sheet of text cells with libxlsxwriter alone,
   in its constant memory mode: row 0 bold on a Gray 25 % fill, every cell with
   thin borders, an empty text written as a bordered blank. bench_Export runs
   it beside the program's own export, on the same cells.

     bench_BareExport <cells> <workbook> <rows> <columns> <temporary folder>

   <cells> holds rows * columns texts in UTF-8, row by row, each ended by a
   NUL. The program prints the microseconds from the new workbook to the
   closed one, of the clock and of processor time, as whole numbers. */

#include <xlsxwriter.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long Microseconds(clockid_t clock)
{
    struct timespec now;
    clock_gettime(clock, &now);
    return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

static char *ReadAll(const char *fileName, long *size)
{
    FILE *file = fopen(fileName, "rb");
    if (!file)
        return NULL;
    fseek(file, 0, SEEK_END);
    *size = ftell(file);
    rewind(file);
    char *bytes = malloc((size_t)*size + 1);
    if (bytes && fread(bytes, 1, (size_t)*size, file) != (size_t)*size) {
        free(bytes);
        bytes = NULL;
    }
    fclose(file);
    return bytes;
}

int main(int argc, char **argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: %s <cells> <workbook> <rows> <columns> <temporary folder>\n", argv[0]);
        return 2;
    }
    const int rows = atoi(argv[3]);
    const int columns = atoi(argv[4]);
    long size = 0;
    char *bytes = ReadAll(argv[1], &size);
    const char **cells = malloc(sizeof *cells * (size_t)rows * (size_t)columns);
    if (!bytes || !cells)
        return 3;
    long at = 0;
    for (long i = 0; i < (long)rows * columns; ++i) {
        if (at >= size)
            return 3;
        cells[i] = bytes + at;
        while (at < size && bytes[at] != '\0')
            ++at;
        ++at;
    }

    const long long start = Microseconds(CLOCK_MONOTONIC);
    const long long processor = Microseconds(CLOCK_PROCESS_CPUTIME_ID);
    lxw_workbook_options options = {LXW_TRUE, argv[5], LXW_FALSE};
    lxw_workbook *workbook = workbook_new_opt(argv[2], &options);
    if (!workbook)
        return 4;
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
    printf("%lld %lld\n", Microseconds(CLOCK_MONOTONIC) - start,
           Microseconds(CLOCK_PROCESS_CPUTIME_ID) - processor);
    free(cells);
    free(bytes);
    return error != LXW_NO_ERROR || closed != LXW_NO_ERROR ? 1 : 0;
}
